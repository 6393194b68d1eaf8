#include "arguments.h"
#include "commands.h"

#include "data/connection.h"
#include "data/query.h"
#include "embedded/demo_database.h"
#include "session/role_password_setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace r214::cli {

namespace {

QString defaultDemoFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("demo-db")); }

void printLines(QTextStream& out, data::Query& query, const QString& format) {
    for (query.first(); !query.eof(); query.next()) {
        QString line = format;
        for (const data::Field& field : query.fields()) line = line.arg(field.asString());
        out << "  " << line << '\n';
    }
}

// Connects as the demo user with the suite's role, as the library's session will.
void connectDemo(data::Connection& connection, const QString& folder) {
    connection.setDatabase(QFileInfo(folder).absoluteFilePath());
    connection.setUserName(QLatin1String(embedded::demoUser));
    connection.setPassword(QLatin1String(embedded::demoPassword));
    connection.open();
    const QString rolePassword = session::readRolePassword().value_or(QString());
    if (!session::isValidRolePassword(rolePassword))
        throw std::runtime_error("The role password setting is missing or not made of letters and digits");
    data::Query role(connection);
    role.setSql({QStringLiteral("SET ROLE VELDA_USER IDENTIFIED BY \"%1\"").arg(rolePassword)});
    role.execute();
}

void describeDemo(const QString& folder) {
    data::Connection connection(QStringLiteral("DemoConnection"));
    connectDemo(connection, folder);
    QTextStream out(stdout);
    const QLocale locale;
    out << "Demo database " << QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()) << " (user "
        << embedded::demoUser << ", password " << embedded::demoPassword << ")\n";

    data::Query query(connection);
    query.setSql({QStringLiteral("SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL FROM VELDA_FIS.EMPRESA E"),
                  QStringLiteral(" WHERE VELDA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 ORDER BY 1")});
    query.open();
    out << "Companies the user may work with:\n";
    printLines(out, query, QStringLiteral("%1  %2"));

    query.setSql({QStringLiteral("SELECT MIN(R.DATA_ABATE), MAX(R.DATA_ABATE), COUNT(*) FROM VELDA_PEC.REGISTRO_ABATE R")});
    query.open();
    const QDate lastDay = query.field(1).asDateTime().date();
    out << "Slaughter days " << query.field(0).asDateTime().date().toString(Qt::ISODate) << " to "
        << lastDay.toString(Qt::ISODate) << ", " << locale.toString(query.field(2).asInteger()) << " carcasses\n";

    query.setSql({QStringLiteral("SELECT LI.DESCRICAO, COUNT(*), COUNT(DISTINCT L.ID_LOTE_ABATE),"),
                  QStringLiteral("       SUM(NVL(CP.PESO1, 0) + NVL(CP.PESO2, 0)),"),
                  QStringLiteral("       MIN('( ' || L.SEQUENCIA || ' )' || velda_pec.pkg_lote_abate.nome_pecuarista_lote(L.ID_LOTE_ABATE)"),
                  QStringLiteral("           || ' - ' || velda_pec.pkg_lote_abate.propriedade_rural_lote(L.ID_LOTE_ABATE))"),
                  QStringLiteral("  FROM VELDA_PEC.REGISTRO_ABATE R"),
                  QStringLiteral("  JOIN VELDA_PEC.CARCACA_PESAGEM CP ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM"),
                  QStringLiteral("  JOIN VELDA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"),
                  QStringLiteral("  JOIN VELDA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
                  QStringLiteral("  JOIN VELDA_PCP.LINHA_PRODUCAO LI ON LI.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO"),
                  QStringLiteral(" WHERE R.DATA_ABATE = :DATA_ABATE AND VELDA.PERMISSAO_EMPRESA(O.CODIGO_EMPRESA) = 1"),
                  QStringLiteral(" GROUP BY LI.ID_LINHA_PRODUCAO, LI.DESCRICAO ORDER BY LI.ID_LINHA_PRODUCAO")});
    query.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(lastDay);
    query.open();
    out << "Latest day " << lastDay.toString(Qt::ISODate) << ", by production line:\n";
    for (query.first(); !query.eof(); query.next())
        out << "  " << query.field(0).asString() << ": " << locale.toString(query.field(1).asInteger())
            << " carcasses in " << query.field(2).asInteger() << " lots, "
            << locale.toString(query.field(3).asFloat(), 'f', 1) << " kg; first lot " << query.field(4).asString()
            << '\n';
}

}  // namespace

int runDemo(const QStringList& words) {
    const Arguments arguments(words, {});
    if (!arguments.positional().isEmpty()) throw UsageError(QStringLiteral("demo takes no arguments"));
    const QString folder = defaultDemoFolder();
    if (!QFileInfo::exists(folder)) {
        QTextStream(stdout) << "Creating the demo database in " << QDir::toNativeSeparators(folder) << " ...\n";
        embedded::createDemoDatabase(folder, embedded::DemoOptions{}, session::ensureRolePassword());
    }
    describeDemo(folder);
    return 0;
}

int runDemoDb(const QStringList& words) {
    const Arguments arguments(words, {QStringLiteral("--days"), QStringLiteral("--carcasses-per-day"),
                                      QStringLiteral("--seed")});
    if (arguments.positional().size() != 1) throw UsageError(QStringLiteral("demo-db takes one FOLDER"));
    embedded::DemoOptions options;
    options.days = arguments.intValue(QStringLiteral("--days"), options.days);
    options.carcassesPerDay = arguments.intValue(QStringLiteral("--carcasses-per-day"), options.carcassesPerDay);
    options.seed = quint64(arguments.intValue(QStringLiteral("--seed"), int(options.seed)));
    const QString folder = arguments.positional().first();
    embedded::createDemoDatabase(folder, options, session::ensureRolePassword());
    QTextStream(stdout) << "Demo database written to " << QDir::toNativeSeparators(folder) << '\n';
    return 0;
}

}  // namespace r214::cli
