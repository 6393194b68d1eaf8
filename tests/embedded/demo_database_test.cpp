/*
 * A small demo database is built in a temporary folder, opened as the demo user and examined with
 * SQL. The first test counts the rows that stand for special cases, such as missing logos, weights
 * or breeds. The second builds the database twice and compares hashes of the joined slaughter and
 * weighing rows, then tries to build over a folder that exists. QTemporaryDir removes the folders
 * when a test ends.
 */
#include "data/error.h"
#include "data/query.h"
#include "embedded/demo_database.h"
#include "support/test_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace r214;

namespace {

// The fixed last day keeps the data independent of the day the test runs. The first test relies on
// these values: it expects 3 distinct slaughter dates, the latest being 2026-12-15.
embedded::DemoOptions smallPlant() {
    embedded::DemoOptions options;
    options.days = 3;
    options.carcassesPerDay = 400;
    options.lastDay = QDate(2026, 12, 15);
    return options;
}

std::unique_ptr<data::Connection> connectDemo(const QString& folder) {
    return r214::testing::connectTo(folder, QLatin1String(embedded::demoUser), QLatin1String(embedded::demoPassword));
}

// A result that is null or not a number reads as 0 through toInt, so this suits COUNT queries and
// not dates or text.
int count(data::Connection& connection, const char* sql) {
    return r214::testing::scalar(connection, QString::fromUtf8(sql)).toInt();
}

}  // namespace

TEST(DemoDatabase, HoldsEveryCaseTheReportMustShow) {
    QTemporaryDir directory;
    const QString folder = directory.filePath(QStringLiteral("demo"));
    embedded::createDemoDatabase(folder, smallPlant(), r214::testing::testRolePassword());
    auto connection = connectDemo(folder);

    // Exact counts below pin rows that must occur a set number of times. The GT checks ask for at
    // least one such row and leave room for the generated amounts to change.
    EXPECT_GE(count(*connection, "SELECT COUNT(*) FROM VELDA_FIS.EMPRESA"), 2);
    EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM VELDA_FIS.EMPRESA WHERE LOGOTIPO IS NULL"), 1);
    // SUBSTR of a BLOB gives a BLOB, and SQLite never finds a BLOB equal to text, so 'BM' needs
    // the cast. A null logo gives null here and is not counted.
    EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM VELDA_FIS.EMPRESA WHERE SUBSTR(LOGOTIPO, 1, 2) = CAST('BM' AS BLOB)"), 2);
    EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM VELDA_FIS.EMPRESA WHERE VELDA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 0"), 1);
    EXPECT_GT(count(*connection, "SELECT COUNT(*) FROM VELDA_PCP.LINHA_PRODUCAO WHERE ATIVA = 0 OR TIPO_PROCESSO <> 'M'"), 0);
    EXPECT_GT(count(*connection, "SELECT COUNT(*) FROM VELDA_PEC.DESTINO_ABATE WHERE TIPO_DESTINO = 'P' AND PRIORIDADE IS NULL"), 0);
    EXPECT_GT(count(*connection, "SELECT COUNT(*) FROM VELDA_PEC.DESTINO_ABATE WHERE TIPO_DESTINO = 'P' AND ATIVO = 0"), 0);
    EXPECT_EQ(count(*connection, "SELECT COUNT(DISTINCT DATA_ABATE) FROM VELDA_PEC.REGISTRO_ABATE"), 3);
    // The dates are text with the year first, so MAX in text order is also the latest day.
    EXPECT_EQ(r214::testing::scalar(*connection, QStringLiteral("SELECT MAX(DATA_ABATE) FROM VELDA_PEC.REGISTRO_ABATE")),
              QStringLiteral("2026-12-15 00:00:00"));
    EXPECT_GT(count(*connection, "SELECT COUNT(*) FROM VELDA_PEC.REGISTRO_ABATE WHERE ID_RACA IS NULL"), 0);
    EXPECT_GT(count(*connection, "SELECT COUNT(*) FROM VELDA_PEC.REGISTRO_ABATE WHERE PROCEDENCIA_CLASSFINAL IS NOT NULL"), 0);
    EXPECT_GT(count(*connection, "SELECT COUNT(*) FROM VELDA_PEC.CARCACA_PESAGEM WHERE PESO2 IS NULL"), 0);
    EXPECT_GT(count(*connection, "SELECT COUNT(*) FROM VELDA_PEC.CARCACA_PESAGEM WHERE ID_ENDERECO_ALMOXARIFADO IS NULL"), 0);
    EXPECT_GT(count(*connection, "SELECT COUNT(*) FROM VELDA_MAT.ENDERECO_ALMOXARIFADO WHERE ID_CAMARA IS NULL"), 0);
    EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM VELDA_PEC.PARAMETROS WHERE DATA_EMISSAO_RELATORIO = 1"), 1);
    // With fewer parameter rows than companies, not every company can have a row of its own.
    EXPECT_LT(count(*connection, "SELECT COUNT(*) FROM VELDA_PEC.PARAMETROS"),
              count(*connection, "SELECT COUNT(*) FROM VELDA_FIS.EMPRESA"));
}

TEST(DemoDatabase, IsTheSameForTheSameSeedAndRefusesAnExistingFolder) {
    QTemporaryDir directory;
    // Builds a database under the given name and reduces its rows to one hash. The folder stays on
    // disk after the return, which the refusal check below needs.
    auto digestOf = [&](const QString& name) {
        const QString folder = directory.filePath(name);
        embedded::createDemoDatabase(folder, smallPlant(), r214::testing::testRolePassword());
        auto connection = connectDemo(folder);
        data::Query rows(*connection);
        // The hash depends on row order, and SQL promises none without ORDER BY.
        rows.setSql({QStringLiteral("SELECT R.*, CP.* FROM VELDA_PEC.REGISTRO_ABATE R JOIN VELDA_PEC.CARCACA_PESAGEM CP"
                                    " ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM ORDER BY CP.ID_CARCACA_PESAGEM")});
        rows.open();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The '|' after a field marks where it ends: without it, "ab" and "c" would hash like "a"
        // and "bc".
        for (; !rows.eof(); rows.next())
            for (const data::Field& field : rows.fields()) hash.addData(field.asString().toUtf8() + '|');
        return hash.result();
    };
    EXPECT_EQ(digestOf(QStringLiteral("first")), digestOf(QStringLiteral("second")));
    // The folder "first" exists because digestOf built it above, so this check must come after the
    // comparison.
    EXPECT_THROW(embedded::createDemoDatabase(directory.filePath(QStringLiteral("first")), smallPlant(), QStringLiteral("X")),
                 data::Error);
    // The refused call must not leave a partial folder beside the finished one.
    EXPECT_FALSE(QDir(directory.filePath(QStringLiteral("first.partial"))).exists());
}
