// Finding and exporting. Find: the R214 template over 100,000 synthetic carcass rows, a text
// that only the last row holds, searched in the preview's viewer from page 1 as the find box
// does; the time to the first (here the only) match shown and to the end of the search, the
// pages searched and the peak memory. Export: the run of a demo day grown to 10,000 carcasses
// on one line, written as XLSX and as CSV (median of five each, the queries already open).
//
//   build/find_export_benchmark [DATABASE_FOLDER]
//       (database default: build/bench-day-db, made when absent, shared with report_run_benchmark)

#include "report/page_viewer.h"
#include "report/text_finder.h"
#include "reports/csv_export.h"
#include "reports/rastreabilidade_report.h"
#include "reports/report_template.h"
#include "reports/run_export.h"
#include "reports/xlsx_export.h"
#include "bench_day.h"
#include "measure.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace r214;

namespace {

constexpr int findRows = 100000;
constexpr int rounds = 5;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Carcass rows made on the fly with the carcass query's fields; the last one is of a breed no
// other row has.
class CarcassRows : public report::DataPipeline {
public:
    explicit CarcassRows(int rows) : m_rows(rows) {}
    void first() override { m_current = 0; }
    void next() override { ++m_current; }
    bool eof() const override { return m_current >= m_rows; }
    int recordCount() const override { return m_rows; }
    QVariant value(const QString& field) const override {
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

private:
    int m_rows;
    int m_current = 0;
};

class NoRows : public report::DataPipeline {
public:
    void first() override {}
    void next() override {}
    bool eof() const override { return true; }
    int recordCount() const override { return 0; }
    QVariant value(const QString&) const override { return {}; }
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
    report.prepareRun(request);

    QTemporaryDir output;
    std::vector<double> xlsx, csv;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        reports::writeXlsx(reports::runExport(report, request, QDateTime::currentDateTime()),
                           output.filePath(QStringLiteral("r214.xlsx")));
        xlsx.push_back(millisecondsSince(start));
        start = Clock::now();
        reports::writeCsv(reports::runExport(report, request, QDateTime::currentDateTime()),
                          output.filePath(QStringLiteral("r214.csv")), true);
        csv.push_back(millisecondsSince(start));
    }
    std::printf("Export, %s, line 1: %d carcasses (queries already open), median of %d\n",
                qPrintable(request.dataAbate.toString(Qt::ISODate)), report.dataSets.Q_Relatorio.recordCount(), rounds);
    std::printf("  XLSX, three sheets   : %8.0f ms (goal < 1000 ms), %lld KB\n", median(xlsx),
                QFileInfo(output.filePath(QStringLiteral("r214.xlsx"))).size() / 1024);
    std::printf("  CSV, listing + seven : %8.0f ms\n", median(csv));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList arguments = application.arguments().mid(1);
    benchmarkFind();
    benchmarkExport(!arguments.isEmpty() ? arguments.first()
                                         : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-day-db")));
    return 0;
}
