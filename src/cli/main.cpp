#include "arguments.h"
#include "commands.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

namespace {

const char* const usage =
    "Usage: r214 COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  demo                      create the demo database when absent and describe it\n"
    "  demo-db FOLDER [--days N] [--carcasses-per-day M] [--seed S]\n"
    "                            create a demo suite database in a new folder\n";

// Without a display the tool still draws (logos, report pages) on the offscreen platform.
void chooseOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

int main(int argc, char** argv) {
    chooseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    QStringList words = QApplication::arguments().mid(1);
    QTextStream err(stderr);
    if (words.isEmpty() || words.first() == u"--help" || words.first() == u"-h") {
        QTextStream(stdout) << usage;
        return words.isEmpty() ? 2 : 0;
    }
    const QString command = words.takeFirst();
    try {
        if (command == u"demo") return r214::cli::runDemo(words);
        if (command == u"demo-db") return r214::cli::runDemoDb(words);
        err << "Unknown command " << command << "\n\n" << usage;
        return 2;
    } catch (const r214::cli::UsageError& error) {
        err << error.what() << "\n\n" << usage;
        return 2;
    } catch (const std::exception& error) {
        err << "r214: " << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}
