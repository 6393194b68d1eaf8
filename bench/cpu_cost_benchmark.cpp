// What r214 pdf costs on the big day (about 109,000 carcasses on line 1) against the floor of
// any program that prints that listing: an empty start of the tool (r214 --version) plus the
// sqlite3 shell reading the listing's rows once, with the same joins, from the same files.
// Five rounds alternate the three, so that the machine's other load falls on all alike; each
// figure is the processor time (user + system) the kernel counted, and the ratio is taken round
// by round. Needs the sqlite3 shell (apt-get install sqlite3).
#include "bench_day.h"
#include "embedded/demo_database.h"
#include "measure.h"
#include "reports/report_statements.h"
#include "session/global_library.h"
#include "tool_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

using namespace r214;

namespace {

// The listing as the shell can run it: the suite's schema files attached read-only, the
// run's values written in, and the Oracle forms the engine emulates in SQLite's own terms.
QByteArray shellListing(const QString& folder, const QDate& day) {
    QString listing = reports::carcassRowsSql().join(u'\n');
    const std::pair<const char*, QString> replacements[] = {
        {"DECODE(:SEQUENCIA,0,L.SEQUENCIA,:SEQUENCIA)", QStringLiteral("L.SEQUENCIA")},
        {"DECODE(:SEQUENCIA, 0, '< Todos >', TO_CHAR(L.SEQUENCIA))", QStringLiteral("'< Todos >'")},
        {"TO_CHAR(CP.DATA, 'HH24:Mi:SS')", QStringLiteral("strftime('%H:%M:%S', CP.DATA)")},
        {"USER USUARIO", QStringLiteral("'%1' USUARIO").arg(QLatin1String(embedded::demoUser))},
        {"nvl(", QStringLiteral("ifnull(")},
        {"NVL(", QStringLiteral("ifnull(")},
        {":DATA_ABATE", QStringLiteral("'%1 00:00:00'").arg(day.toString(Qt::ISODate))},
        {":ID_LINHA_PRODUCAO", QStringLiteral("1")},
        {":filtrarProcedencia", QStringLiteral("0")},
    };
    for (const auto& [from, to] : replacements) listing.replace(QLatin1String(from), to);
    if (listing.contains(QRegularExpression(QStringLiteral(":[A-Za-z]")))) {
        std::fprintf(stderr, "the listing still has a parameter for the shell:\n%s\n", qPrintable(listing));
        std::exit(1);
    }
    QString script;
    for (const char* schema : {"VELDA_PEC", "VELDA_PCP", "VELDA_FIS", "VELDA_MAT"})
        script += QStringLiteral("ATTACH 'file:%1?mode=ro' AS %2;\n")
                      .arg(QDir(folder).filePath(QLatin1String(schema) + QStringLiteral(".sqlite")), QLatin1String(schema));
    script += QStringLiteral("ATTACH ':memory:' AS VELDA;\nCREATE TABLE VELDA.CLAUSULA_IN (CHAVE, CARACTER);\n");
    return (script + listing + QStringLiteral(";\n")).toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QString folder = QDir(here).filePath(QLatin1String(bigDayFolder));
    QDate day;
    {
        session::TGlobal_Library module;
        day = openDemoDay(module, folder, bigDayCarcasses, bigDaySeed);
    }
    QTemporaryDir output;
    const QByteArray script = QDir(output.path()).filePath(QStringLiteral("listing.sql")).toLocal8Bit();
    QFile scriptFile(QString::fromLocal8Bit(script));
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(shellListing(folder, day)) < 0) return 1;
    scriptFile.close();

    const QByteArray tool = QDir(here).filePath(QStringLiteral("r214")).toLocal8Bit();
    const std::vector<QByteArray> pdf{"pdf", "--server", folder.toLocal8Bit(), "--user", embedded::demoUser, "--line", "1",
                                      "--date", day.toString(Qt::ISODate).toLatin1(), "-o",
                                      QDir(output.path()).filePath(QStringLiteral("r214.pdf")).toLocal8Bit()};
    const int rounds = 5;
    std::vector<double> start, shell, report, ratio;
    for (int round = 0; round < rounds; ++round) {
        start.push_back(runTool(tool, {"--version"}).cpuMilliseconds);
        shell.push_back(runProgram("sqlite3", {"-batch"}, script).cpuMilliseconds);
        report.push_back(runTool(tool, pdf).cpuMilliseconds);
        ratio.push_back(report.back() / (start.back() + shell.back()));
    }
    std::printf("Processor time of whole processes on %s, line 1 of a %d-carcass demo day, median of %d, alternating\n",
                qPrintable(day.toString(Qt::ISODate)), bigDayCarcasses, rounds);
    std::printf("  r214 --version          : %8.0f ms\n", median(start));
    std::printf("  sqlite3 shell, listing  : %8.0f ms\n", median(shell));
    std::printf("  r214 pdf                : %8.0f ms\n", median(report));
    std::printf("  pdf / (start + shell)   : %8.2f   (goal <= 3, moonshot <= 2)\n", median(ratio));
    return 0;
}
