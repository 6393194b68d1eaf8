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

// A whole run of a program beside the benchmark: its wall time, the processor time the kernel
// counted for it (user and system) and its peak resident memory.
struct ProcessFigures {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    long peakKilobytes = 0;
};

// Runs a program with the arguments, its standard output thrown away (its input from a file,
// when given); exits the benchmark when it fails. The kernel counts into a process's peak the
// memory of the one that started it, as it stood then: a caller that has grown starts the
// program from a small process of its own.
inline ProcessFigures runProgram(const QByteArray& program, const std::vector<QByteArray>& arguments,
                                 const QByteArray& input = {}) {
    std::vector<const char*> argv{program.constData()};
    for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!input.isEmpty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.constData(), O_RDONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawnp(&pid, program.constData(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", program.constData(), arguments.empty() ? "" : arguments.front().constData());
        std::exit(1);
    }
    const auto milliseconds = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    return {millisecondsSince(start), milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime), usage.ru_maxrss};
}

// Runs the r214 tool as the demo user (the password in the environment); see runProgram.
inline ProcessFigures runTool(const QByteArray& tool, const std::vector<QByteArray>& arguments) {
    qputenv("R214_PASSWORD", r214::embedded::demoPassword);
    return runProgram(tool, arguments);
}
