// The R214 run end to end on a demo day grown to 10,000 carcasses on one line. In this process:
// the nine queries, then page generation and the PDF written, with the peak memory. Then, when
// given the folder of the ReportLab peer (its README tells how to run it), the whole `r214 pdf`
// process against the peer drawing the same 10,000-row listing, alternated in one run, with the
// ratio of the medians.
//
//   build/report_run_benchmark [--peer PEER_FOLDER] [DATABASE_FOLDER]
//       (database default: build/bench-day-db, made when absent)

#include "embedded/demo_database.h"
#include "report/devices.h"
#include "reports/rastreabilidade_report.h"
#include "bench_day.h"
#include "measure.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace r214;

namespace {

constexpr int rounds = 5;

// Runs a program to its end and returns its wall time in milliseconds; a failure ends the
// benchmark, since a failed run measures nothing.
double timedRun(const QString& program, const QStringList& arguments, const QString& outputFile = {}) {
    QProcess process;
    if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
    const auto start = Clock::now();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
    return millisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    // The engine set up as the r214 tool sets it up, so the in-process run is the tool's.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QStringList arguments = application.arguments().mid(1);
    QString peerFolder;
    if (const qsizetype peer = arguments.indexOf(QStringLiteral("--peer")); peer >= 0 && peer + 1 < arguments.size()) {
        peerFolder = arguments[peer + 1];
        arguments.remove(peer, 2);
    }
    const QString folder = !arguments.isEmpty()
                               ? arguments.first()
                               : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-day-db"));
    session::TGlobal_Library module;
    const QDate date = openBenchDay(module, folder);

    QTemporaryDir output;
    const auto start = Clock::now();
    reports::RastreabilidadeReport report(module.DBXConnection);
    report.selectLine(1);
    report.prepareRun({1, date, 0, {}});
    const double queries = millisecondsSince(start);
    const int pages = report::writePdf(report.ReportRelatorio, output.filePath(QStringLiteral("r214.pdf")));
    const double total = millisecondsSince(start);
    const long peak = peakMemoryKilobytes();

    std::printf("R214, %s, line 1: %d carcasses, %d pages\n", qPrintable(date.toString(Qt::ISODate)),
                report.dataSets.Q_Relatorio.recordCount(), pages);
    std::printf("  queries (nine, with the IN-list)  : %7.0f ms (goal < 150 ms)\n", queries);
    std::printf("  queries + generation + PDF written: %7.0f ms\n", total);
    std::printf("  peak memory                       : %7.1f MB\n", peak / 1024.0);
    if (peerFolder.isEmpty()) {
        std::printf("  (give --peer FOLDER to time the whole r214 pdf process against the ReportLab peer)\n");
        return 0;
    }

    // The peer's rows: the same count, deterministic.
    const QString rows = output.filePath(QStringLiteral("rows.csv"));
    timedRun(QDir(peerFolder).filePath(QStringLiteral("make_rows.py")), {QStringLiteral("10000"), QStringLiteral("42")}, rows);
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("r214"));
    const QStringList r214Arguments{QStringLiteral("pdf"), QStringLiteral("--server"), folder,
                                    QStringLiteral("--user"), QLatin1String(embedded::demoUser),
                                    QStringLiteral("--password"), QLatin1String(embedded::demoPassword),
                                    QStringLiteral("--line"), QStringLiteral("1"),
                                    QStringLiteral("--date"), date.toString(Qt::ISODate),
                                    QStringLiteral("-o"), output.filePath(QStringLiteral("process.pdf"))};
    const QString peer = QDir(peerFolder).filePath(QStringLiteral("peer_reportlab.py"));
    std::vector<double> ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(timedRun(tool, r214Arguments));
        theirs.push_back(timedRun(peer, {rows, output.filePath(QStringLiteral("peer.pdf"))}));
    }
    std::printf("Whole processes, median of %d, alternated:\n", rounds);
    std::printf("  r214 pdf, 10,000 carcasses        : %7.0f ms\n", median(ours));
    std::printf("  ReportLab peer, 10,000 rows       : %7.0f ms\n", median(theirs));
    std::printf("  r214 / peer                       : %7.2f (goal <= 0.15)\n", median(ours) / median(theirs));
    return 0;
}
