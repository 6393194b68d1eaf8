// Finding and exporting. Find: the R214 template over 100,000 synthetic carcass rows, a text
// that only the last row holds, searched in the preview's viewer from page 1 as the find box
// does; the time to the first (here the only) match shown and to the end of the search, the
// pages searched and the peak memory. Export: the run of a demo day grown to 10,000 carcasses
// on one line, written as XLSX and as CSV, each export reading the listing as it writes it
// (median of five each, alternating, the summaries already open). Then the big day of about
// 109,000 carcasses: the whole `r214 export` process, CSV and XLSX, against `r214 pdf` on the
// same day, alternating three times, with the medians of wall time and peak memory and their
// ratios to the PDF's.
//
//   build/find_export_benchmark [DATABASE_FOLDER]
//       (database default: build/bench-day-db, made when absent, shared with report_run_benchmark;
//        the big day: build/bench-109k-day-db, shared with preview_pages_benchmark)

#include "report/viewer/page_viewer.h"
#include "report/viewer/text_finder.h"
#include "reports/csv_export.h"
#include "reports/rastreabilidade_report.h"
#include "reports/report_template.h"
#include "reports/run_export.h"
#include "reports/xlsx_export.h"
#include "bench_day.h"
#include "measure.h"
#include "tool_process.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace r214;

namespace {

constexpr int findRows = 100000;
constexpr int rounds = 5;

// Carcass rows made on the fly with the carcass query's fields; the last one is of a breed no
// other row has.
class CarcassRows : public report::DataPipeline {
public:
    explicit CarcassRows(int rows) : m_rows(rows) {}
    void first() override { m_current = 0; }
    void next() override { ++m_current; }
    bool eof() const override { return m_current >= m_rows; }
    int recordCount() const override { return m_rows; }
    const QVariant& value(const QString& field) const override {
        m_value = computed(field);
        return m_value;
    }

private:
    QVariant computed(const QString& field) const {
        const int row = std::min(m_current, m_rows - 1);
        if (field == u"SEQUENCIA_ABATE") return row + 1;
        if (field == u"ESPECIE") return row % 5 ? QStringLiteral("Bovino") : QStringLiteral("Bubalino");
        if (field == u"RACA") return row == m_rows - 1 ? QStringLiteral("SENEPOL VERMELHO") : QStringLiteral("Nelore");
        if (field == u"QUALIDADE") return QStringLiteral("Qualidade %1").arg(row % 4);
        if (field == u"TIPIFICACAO") return QStringLiteral("Tipificação %1").arg(row % 5);
        if (field == u"IDADE") return QStringLiteral("%1 Dentes").arg(2 * (row % 4));
        if (field == u"HORARIO_REGISTRO") return QStringLiteral("06:%1:00").arg(row / 60 % 60, 2, 10, QLatin1Char('0'));
        if (field == u"HABILITACAO") return row % 3 ? QStringLiteral("UE") : QStringLiteral("CHN");
        if (field == u"PESO_CARCACA") return 200.0 + row % 97 * 1.25;
        if (field == u"DESCRICAO_LINHA_PRODUCAO") return QStringLiteral("Linha 1");
        if (field == u"FILTROLOTE") return QStringLiteral("< Todos >");
        if (field == u"P_DATA_ABATE") return QDateTime(QDate(2026, 12, 15), QTime());
        if (field == u"USUARIO") return QStringLiteral("DEMO");
        if (field == u"SIF") return QStringLiteral("Serviço de Inspeção Federal - 101 - Barretos - SP");
        return {};
    }

    int m_rows;
    int m_current = 0;
    mutable QVariant m_value;  // the value asked for last
};

class NoRows : public report::DataPipeline {
public:
    void first() override {}
    void next() override {}
    bool eof() const override { return true; }
    int recordCount() const override { return 0; }
    const QVariant& value(const QString&) const override {
        static const QVariant none;
        return none;
    }
};

void benchmarkFind() {
    CarcassRows rows(findRows);
    NoRows none;
    report::Report report;
    reports::buildReportRelatorio(report, {&rows, &none, &none, &none, &none, &none, &none, &none});
    report::PageViewer viewer;
    viewer.resize(1200, 800);
    viewer.setReport(&report);
    viewer.printToDevices();
    report::TextFinder finder(viewer);

    QEventLoop loop;
    double firstMatch = -1;
    const auto start = Clock::now();
    QObject::connect(&finder, &report::TextFinder::statusChanged, [&] {
        if (firstMatch < 0 && finder.currentIndex() >= 0) firstMatch = millisecondsSince(start);
        if (!finder.searching()) loop.quit();
    });
    finder.find(QStringLiteral("senepol vermelho"));
    loop.exec();
    const double total = millisecondsSince(start);

    std::printf("Find, R214 template over %d rows: %d pages searched, %d match on page %d\n", findRows,
                finder.searchedPages(), finder.matchCount(), viewer.absolutePageNo());
    std::printf("  first match shown    : %8.0f ms\n", firstMatch);
    std::printf("  search complete      : %8.0f ms\n", total);
    std::printf("  peak memory so far   : %8.1f MB\n", peakMemoryKilobytes() / 1024.0);
}

void benchmarkExport(const QString& folder) {
    session::TGlobal_Library module;
    const reports::RunRequest request{1, openBenchDay(module, folder), 0, {}};
    reports::RastreabilidadeReport report(module.DBXConnection);
    report.selectLine(1);
    report.prepareRun(request, reports::CarcassRows::Exported);
    report.dataSets.awaitSummaries();

    QTemporaryDir output;
    std::vector<double> xlsx, csv;
    int carcasses = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        reports::RunExport workbook(report, request, QDateTime::currentDateTime());
        reports::writeXlsx(workbook, output.filePath(QStringLiteral("r214.xlsx")));
        xlsx.push_back(millisecondsSince(start));
        carcasses = workbook.listing().rows.rowsRead();
        start = Clock::now();
        reports::RunExport text(report, request, QDateTime::currentDateTime());
        reports::writeCsv(text, output.filePath(QStringLiteral("r214.csv")), true);
        csv.push_back(millisecondsSince(start));
    }
    std::printf("Export, %s, line 1: %d carcasses (listing read as written, summaries open), median of %d\n",
                qPrintable(request.dataAbate.toString(Qt::ISODate)), carcasses, rounds);
    std::printf("  XLSX, three sheets   : %8.0f ms (goal < 1000 ms), %lld KB\n", median(xlsx),
                QFileInfo(output.filePath(QStringLiteral("r214.xlsx"))).size() / 1024);
    std::printf("  CSV, listing + seven : %8.0f ms\n", median(csv));
}

// How the benchmark asks a small process of its own to run the tools on the big day.
const char* const toolsOption = "--tools";

struct BigDayFigures {
    double milliseconds[3] = {};  // pdf, export csv, export xlsx
    double megabytes[3] = {};
};

// The child's part: the tool beside this program on the big day, pdf and export as CSV (the
// listing alone) and as XLSX, alternating so that the machine's other load falls on all three
// alike; the median of each.
BigDayFigures runOnBigDay(const QByteArray& tool, const QByteArray& folder, const QByteArray& day, const QByteArray& output) {
    const std::vector<QByteArray> common{"--server", folder, "--user", embedded::demoUser, "--line", "1", "--date", day};
    const std::vector<std::vector<QByteArray>> commands{{"pdf", "-o", output + "/r214.pdf"},
                                                        {"export", "--format", "csv", "-o", output + "/r214.csv"},
                                                        {"export", "--format", "xlsx", "-o", output + "/r214.xlsx"}};
    std::vector<double> milliseconds[3], megabytes[3];
    for (int round = 0; round < 3; ++round)
        for (size_t command = 0; command < commands.size(); ++command) {
            std::vector<QByteArray> arguments = commands[command];
            arguments.insert(arguments.begin() + 1, common.begin(), common.end());
            const ProcessFigures figures = runTool(tool, arguments);
            milliseconds[command].push_back(figures.milliseconds);
            megabytes[command].push_back(figures.peakKilobytes / 1024.0);
        }
    BigDayFigures result;
    for (int command = 0; command < 3; ++command) {
        result.milliseconds[command] = median(milliseconds[command]);
        result.megabytes[command] = median(megabytes[command]);
    }
    return result;
}

void benchmarkBigDay() {
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(bigDayFolder));
    QDate day;
    {
        session::TGlobal_Library module;
        day = openDemoDay(module, folder, bigDayCarcasses, bigDaySeed);
    }
    QTemporaryDir output;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(toolsOption), folder, day.toString(Qt::ISODate), output.path()});
    const QStringList fields =
        child.waitForFinished(1800000) && child.exitCode() == 0
            ? QString::fromLatin1(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts)
            : QStringList();
    if (fields.size() != 6) {
        std::fprintf(stderr, "the tools' figures on the big day were not understood\n");
        std::exit(1);
    }
    const auto figure = [&fields](int index) { return fields[index].toDouble(); };
    std::printf("Whole processes on %s, line 1 of a %d-carcass demo day, median of 3, alternating\n",
                qPrintable(day.toString(Qt::ISODate)), bigDayCarcasses);
    std::printf("                               wall        peak memory\n");
    std::printf("  r214 pdf             : %8.0f ms  %8.1f MB\n", figure(0), figure(1));
    std::printf("  r214 export csv      : %8.0f ms  %8.1f MB   %5.2f x pdf (goal <= 0.35), memory goal < 60 MB\n",
                figure(2), figure(3), figure(2) / figure(0));
    std::printf("  r214 export xlsx     : %8.0f ms  %8.1f MB   %5.2f x pdf, memory goal < 80 MB\n", figure(4), figure(5),
                figure(4) / figure(0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], toolsOption) == 0) {
        // Started small, before any application object or database, so that the tools' peaks
        // are their own.
        const QByteArray tool = QByteArray(argv[0]).left(QByteArray(argv[0]).lastIndexOf('/') + 1) + "r214";
        const BigDayFigures f = runOnBigDay(tool, argv[2], argv[3], argv[4]);
        std::printf("%.1f %.1f %.1f %.1f %.1f %.1f\n", f.milliseconds[0], f.megabytes[0], f.milliseconds[1], f.megabytes[1],
                    f.milliseconds[2], f.megabytes[2]);
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList arguments = application.arguments().mid(1);
    benchmarkFind();
    benchmarkExport(!arguments.isEmpty() ? arguments.first()
                                         : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-day-db")));
    benchmarkBigDay();
    return 0;
}
