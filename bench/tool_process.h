#pragma once

#include "embedded/demo_database.h"
#include "measure.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// A whole run of the r214 tool beside the benchmark: its wall time and the peak resident memory
// the kernel counted for it.
struct ProcessFigures {
    double milliseconds = 0;
    long peakKilobytes = 0;
};

// Runs the tool with the arguments as the demo user (the password in the environment), its
// standard output thrown away; exits the benchmark when it fails. The kernel counts into a
// process's peak the memory of the one that started it, as it stood then: a caller that has
// grown starts the tool from a small process of its own.
inline ProcessFigures runTool(const QByteArray& tool, const std::vector<QByteArray>& arguments) {
    std::vector<const char*> argv{tool.constData()};
    for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
    argv.push_back(nullptr);
    qputenv("R214_PASSWORD", r214::embedded::demoPassword);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, tool.constData(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "r214 %s failed\n", arguments.empty() ? "" : arguments.front().constData());
        std::exit(1);
    }
    return {millisecondsSince(start), usage.ru_maxrss};
}
