// Opens the R214 carcass query and its seven summaries for one day of a large demo plant, once
// through the data-access layer and once as the same translated statements stepped through the
// raw SQLite API one after the other, and prints both times and their ratio. Through the layer
// the summaries come with the listing's one reading of the day, as in a run, so the ratio shows
// that gain together with the layer's own cost.
//
//   build/data_sets_benchmark [FOLDER]      (default: build/bench-db, made when absent)

#include "data/statement_parameters.h"
#include "measure.h"
#include "embedded/catalog.h"
#include "embedded/demo_database.h"
#include "embedded/embedded_session.h"
#include "embedded/oracle_translation.h"
#include "reports/report_data_sets.h"
#include "session/global_library.h"
#include "session/role_password_setting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

using namespace r214;

namespace {

constexpr int rounds = 15;


// The eight statements exactly as the data-access layer hands them to the engine.
struct RawStatement {
    QByteArray sql;
    QStringList names;
    std::vector<int> positions;
};

void bindRaw(sqlite3_stmt* statement, const RawStatement& raw, const reports::ReportParameters& parameters) {
    const QByteArray date = parameters.dataAbate.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    for (size_t i = 0; i < raw.positions.size(); ++i) {
        const QString& name = raw.names[raw.positions[i]];
        const int position = int(i) + 1;
        if (name.compare(u"DATA_ABATE", Qt::CaseInsensitive) == 0)
            sqlite3_bind_text(statement, position, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        else if (name.compare(u"ID_LINHA_PRODUCAO", Qt::CaseInsensitive) == 0)
            sqlite3_bind_double(statement, position, parameters.idLinhaProducao);
        else if (name.compare(u"SEQUENCIA", Qt::CaseInsensitive) == 0)
            sqlite3_bind_double(statement, position, parameters.sequencia);
        else
            sqlite3_bind_int(statement, position, parameters.filtrarProcedencia);
    }
}

// Steps every row and reads every column, as the layer does.
long stepAll(sqlite3* db, const RawStatement& raw, const reports::ReportParameters& parameters) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, raw.sql.constData(), int(raw.sql.size()), &statement, nullptr);
    bindRaw(statement, raw, parameters);
    long cells = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER: cells += sqlite3_column_int64(statement, column) != 0; break;
            case SQLITE_FLOAT: cells += sqlite3_column_double(statement, column) != 0; break;
            case SQLITE_TEXT: cells += sqlite3_column_bytes(statement, column); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(statement);
    return cells;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-db"));
    const QString rolePassword = session::ensureRolePassword();
    embedded::DemoOptions options;
    options.days = 365;
    options.carcassesPerDay = 3000;
    if (!QFileInfo::exists(folder)) {
        std::printf("Creating %s (365 days, 3,000 carcasses a day) ...\n", qPrintable(folder));
        const auto start = Clock::now();
        embedded::createDemoDatabase(folder, options, rolePassword);
        std::printf("  created in %.1f s\n", millisecondsSince(start) / 1000);
    }
    const reports::ReportParameters parameters{1, options.lastDay, 0, 0};

    session::TGlobal_Library module;
    module.openSession(folder, QLatin1String(embedded::demoUser), QLatin1String(embedded::demoPassword), QString());
    reports::ReportDataSets dataSets(module.DBXConnection);

    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    embedded::EmbeddedSession session(folder, embedded::logIn(folder, QLatin1String(embedded::demoUser),
                                                                QLatin1String(embedded::demoPassword)));
    session.install(db);
    session.enableRole(db, {QStringLiteral("VELDA_USER"), rolePassword});
    std::vector<RawStatement> rawStatements;
    for (data::Query* query : dataSets.reportQueries()) {
        const data::PositionalStatement positional = data::toPositional(embedded::translateOracleSql(query->text()));
        rawStatements.push_back({positional.sql.toUtf8(), positional.names, positional.positions});
    }

    std::vector<double> layerTimes, rawTimes;
    int rows = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        dataSets.openReportQueries(parameters);
        layerTimes.push_back(millisecondsSince(start));
        rows = dataSets.Q_Relatorio.recordCount();

        start = Clock::now();
        for (const RawStatement& raw : rawStatements) stepAll(db, raw, parameters);
        rawTimes.push_back(millisecondsSince(start));
    }
    sqlite3_close(db);

    const double layer = median(layerTimes);
    const double raw = median(rawTimes);
    std::printf("Day %s, line 1: %d carcass rows; eight queries, median of %d rounds\n",
                qPrintable(parameters.dataAbate.toString(Qt::ISODate)), rows, rounds);
    std::printf("  data-access layer : %7.2f ms\n", layer);
    std::printf("  raw SQLite API    : %7.2f ms\n", raw);
    std::printf("  layer / raw       : %7.2f (goal <= 1.50); eight queries goal < 100 ms\n", layer / raw);
    return 0;
}
