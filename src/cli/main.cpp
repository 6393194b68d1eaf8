#include "arguments.h"
#include "command_table.h"
#include "data/error.h"
#include "library/application.h"
#include "process_guard.h"
#include "standard_output.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

bool verbose = false;

// Qt's diagnostics (a missing XDG_RUNTIME_DIR, font and platform notes) are for whoever asks
// with --verbose; scripts and cron see only the command's own output and errors.
void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (verbose || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Help and version are the command's output: when standard output cannot take them (a full
// disk, /dev/full), that is a failure told on standard error.
int printResult(const QString& text) {
    try {
        r214::cli::StandardOutput out;
        out << text;
        out.finish();
        return r214::cli::exitDone;
    } catch (const std::exception& error) {
        print(stderr, QStringLiteral("r214: %1\n").arg(r214::data::messageForUser(error)));
        return r214::cli::exitFailure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace r214::cli;
    guardProcess();
    // Before the application object, whose start-up already has things to say.
    for (int i = 1; i < argc; ++i) verbose = verbose || std::strcmp(argv[i], "--verbose") == 0;
    qInstallMessageHandler(qtMessage);
    const auto application = r214::library::createApplication(argc, argv);
    QStringList words = QApplication::arguments().mid(1);
    if (words.isEmpty()) {
        print(stderr, toolHelp());
        return exitUsage;
    }
    const QString first = words.takeFirst();
    if (first == u"--help" || first == u"-h") return printResult(toolHelp());
    if (first == u"--version") return printResult(QStringLiteral("r214 %1\n").arg(QLatin1String(R214_VERSION)));
    const Command* command = findCommand(first);
    if (!command) {
        print(stderr, QStringLiteral("r214: comando desconhecido: %1\n\n").arg(first) + toolHelp());
        return exitUsage;
    }
    try {
        const Arguments arguments(*command, words);
        if (arguments.flag(QStringLiteral("--help"))) return printResult(commandHelp(*command));
        return command->run(arguments);
    } catch (const UsageError& error) {
        print(stderr, QStringLiteral("r214: %1\n").arg(QString::fromUtf8(error.what())) + usageLine(*command) +
                          QStringLiteral("Mais em \"r214 %1 --help\".\n").arg(command->name));
        return exitUsage;
    } catch (const std::exception& error) {
        print(stderr, QStringLiteral("r214: %1\n").arg(r214::data::messageForUser(error)));
        return exitFailure;
    }
}
