// The R214 run end to end on a demo day grown to 10,000 carcasses on one line: the eight queries,
// page generation and the PDF written, with the pages and the peak memory; in the same run the
// listing's pages drawn straight with QPainter for the ratio.
//
//   build/report_run_benchmark [FOLDER]      (default: build/bench-day-db, made when absent)

#include "data/query.h"
#include "embedded/demo_database.h"
#include "report/devices.h"
#include "reports/rastreabilidade_report.h"
#include "session/global_library.h"
#include "session/role_password_setting.h"
#include "measure.h"
#include "straight_listing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

using namespace r214;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-day-db"));
    embedded::DemoOptions options;
    options.days = 1;
    options.carcassesPerDay = 23000;  // line 1 takes about two fifths of the day: 10,000 carcasses
    if (!QFileInfo::exists(folder)) embedded::createDemoDatabase(folder, options, session::ensureRolePassword());

    session::TGlobal_Library module;
    module.openSession(folder, QLatin1String(embedded::demoUser), QLatin1String(embedded::demoPassword),
                       QStringLiteral("1"));
    data::Query day(module.DBXConnection);
    day.setSql({QStringLiteral("SELECT MAX(DATA_ABATE) FROM VELDA_PEC.REGISTRO_ABATE")});
    day.open();
    const QDate date = day.field(0).asDateTime().date();

    QTemporaryDir output;
    const auto start = Clock::now();
    reports::RastreabilidadeReport report(module.DBXConnection);
    report.selectLine(1);
    report.prepareRun({1, date, 0, {}});
    const double queries = millisecondsSince(start);
    const int pages = report::writePdf(report.ReportRelatorio, output.filePath(QStringLiteral("r214.pdf")));
    const double total = millisecondsSince(start);
    const long peak = peakMemoryKilobytes();

    const data::Query& rows = report.dataSets.Q_Relatorio;
    const char* const columns[] = {"SEQUENCIA_ABATE", "ESPECIE", "RACA", "QUALIDADE", "TIPIFICACAO",
                                   "IDADE", "HORARIO_REGISTRO", "HABILITACAO", "PESO_CARCACA"};
    std::vector<int> indexes;
    for (const char* column : columns) indexes.push_back(rows.fieldByName(QLatin1String(column)).index());
    const auto straightStart = Clock::now();
    const int straightPages = drawStraightListing(output.filePath(QStringLiteral("straight.pdf")), rows.recordCount(),
                                                  [&](int row, int column) { return rows.value(row, indexes[size_t(column)]); });
    const double straight = millisecondsSince(straightStart);

    std::printf("R214, %s, line 1: %d carcasses, %d pages (%d listing pages drawn straight)\n",
                qPrintable(date.toString(Qt::ISODate)), rows.recordCount(), pages, straightPages);
    std::printf("  queries (nine, with the IN-list)  : %7.0f ms\n", queries);
    std::printf("  queries + generation + PDF written: %7.0f ms (goal < 1,500 ms)\n", total);
    std::printf("  listing drawn straight            : %7.0f ms; engine run / straight: %.2f\n", straight, total / straight);
    std::printf("  peak memory                       : %7.1f MB (goal < 150 MB)\n", peak / 1024.0);
    return 0;
}
