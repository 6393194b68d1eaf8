#include "arguments.h"
#include "commands.h"
#include "library/application.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

namespace {

const char* const usage =
    "Usage: r214 COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  demo                      create the demo database when absent; open the R214 window\n"
    "                            on it, or without a display write the R214 report of its\n"
    "                            latest day for the first line as a PDF\n"
    "  demo-db FOLDER [--days N] [--carcasses-per-day M] [--seed S]\n"
    "                            create a demo suite database in a new folder\n"
    "  open --server FOLDER|TNS --user U --password P [--company N] [--modeless]\n"
    "                            load the R214 library as the host does and open its window\n"
    "  rows --server FOLDER|TNS --user U --password P [--company N] --line ID --date YYYY-MM-DD\n"
    "       [--lot SEQ] [--dest CODE ...]\n"
    "                            print the report's carcass rows and seven summaries as\n"
    "                            tab-separated text\n"
    "  pdf --server FOLDER|TNS --user U --password P [--company N] --line ID --date YYYY-MM-DD\n"
    "      [--lot SEQ] [--dest CODE ...] [-o FILE.pdf] [--png DIR]\n"
    "                            write the R214 report as PDF and/or page images\n"
    "  export --server FOLDER|TNS --user U --password P [--company N] --line ID --date YYYY-MM-DD\n"
    "      [--lot SEQ] [--dest CODE ...] --format xlsx|csv -o FILE [--summaries]\n"
    "                            write the report's carcasses and summaries as a spreadsheet;\n"
    "                            CSV writes the listing, and each summary beside it with\n"
    "                            --summaries\n";

}  // namespace

int main(int argc, char** argv) {
    r214::library::chooseOffscreenWithoutDisplay();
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
        if (command == u"open") return r214::cli::runOpen(words);
        if (command == u"rows") return r214::cli::runRows(words);
        if (command == u"pdf") return r214::cli::runPdf(words);
        if (command == u"export") return r214::cli::runExport(words);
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
