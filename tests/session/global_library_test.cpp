/*
 * Tests the session module's main connection: what runs when it opens, what a failure there leaves
 * behind, and how the role statement is built. The local connect helper fills in the settings and
 * opens the connection, which triggers the after-connect steps. The tests then look at the result
 * from two sides: the company the database reports, and the list of calls the embedded session
 * recorded.
 */
#include "data/error.h"
#include "data/query.h"
#include "embedded/embedded_session.h"
#include "session/global_library.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace r214;
using r214::testing::scalar;
using r214::testing::TestDatabase;

namespace {

// Everything is set before open(), since the steps that run on opening depend on it. A missing
// company removes the parameter, while an empty string sets it to empty, so the two cases stay
// distinct.
void connect(session::TGlobal_Library& module, const TestDatabase& database, const std::optional<QString>& company) {
    data::Connection& connection = module.DBXConnection;
    connection.setDatabase(database.folder());
    connection.setUserName(QLatin1String(TestDatabase::user));
    connection.setPassword(QLatin1String(TestDatabase::password));
    if (company)
        connection.setParam(QStringLiteral("DEFAULT COMPANY"), *company);
    else
        connection.removeParam(QStringLiteral("DEFAULT COMPANY"));
    connection.open();
}

QVariant activeCompany(data::Connection& connection) {
    return scalar(connection, QStringLiteral("SELECT VELDA.PKG_VELDA.GET_EMPRESA FROM DUAL"));
}

}  // namespace

TEST(SessionModule, AfterConnectStepsRunInOrderAndSetTheDefaultCompany) {
    TestDatabase database;
    database.commit();
    struct Case {
        std::optional<QString> defaultCompany;
        int expected;
    };
    // An absent, empty or non-numeric default company each ends as company 0, and the connection
    // still opens.
    const Case cases[] = {{QStringLiteral("7"), 7}, {std::nullopt, 0}, {QString(), 0}, {QStringLiteral("abc"), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultCompany.value_or(QStringLiteral("(absent)")).toStdString());
        session::TGlobal_Library module;
        connect(module, database, c.defaultCompany);
        EXPECT_EQ(activeCompany(module.DBXConnection).toInt(), c.expected);
        // The whole list is compared, so an extra, missing or reordered step fails. The role comes
        // first, and its recorded call carries no password.
        EXPECT_EQ(r214::testing::embeddedSessionOf(module.DBXConnection)->calls(),
                  (QStringList{QStringLiteral("SET ROLE VELDA_USER"), QStringLiteral("VELDA.SET_NLS_PARAMETERS"),
                               QStringLiteral("VELDA.PKG_VELDA.SET_EMPRESA(%1)").arg(c.expected)}));
    }
}

TEST(SessionModule, EveryOpenRunsTheStepsAgainAndSetEmpresaChangesTheCompany) {
    TestDatabase database;
    database.commit();
    session::TGlobal_Library module;
    connect(module, database, QStringLiteral("7"));
    module.SetEmpresa(12);
    EXPECT_EQ(activeCompany(module.DBXConnection).toInt(), 12);
    module.DBXConnection.close();
    module.DBXConnection.open();
    // The company chosen with SetEmpresa does not survive a reopen: the DEFAULT COMPANY parameter
    // is still 7 and is applied again.
    EXPECT_EQ(activeCompany(module.DBXConnection).toInt(), 7);
    // Three calls and not seven (three, SetEmpresa, three more): the record starts afresh with
    // each open.
    EXPECT_EQ(r214::testing::embeddedSessionOf(module.DBXConnection)->calls().size(), 3);
}

TEST(SessionModule, MainConnectionCarriesItsDesignSettings) {
    session::TGlobal_Library module;
    EXPECT_EQ(module.objectName(), QStringLiteral("Global_Library"));
    EXPECT_EQ(module.DBXConnection.connectionName(), QStringLiteral("OracleConnection"));
    EXPECT_EQ(module.DBXConnection.driverId(), QStringLiteral("Ora"));
    EXPECT_EQ(module.DBXConnection.mapRules().size(), 5u);
    // Constructing the module only configures its connections; neither is opened.
    EXPECT_FALSE(module.DBXConnection.isOpen());
    EXPECT_FALSE(module.SQLconectionThreads.isOpen());
}

TEST(SessionModule, RolePasswordReachesTheStatementOnlyAsLettersAndDigits) {
    EXPECT_EQ(session::roleStatement(QStringLiteral("ABC123xyz")), QStringLiteral("SET ROLE VELDA_USER IDENTIFIED BY \"ABC123xyz\""));
    // Refused are a missing password, an empty one, one with a double quote, which would end the
    // quoted part of the statement early, and one with an accented letter, so letters means
    // unaccented ones.
    for (const std::optional<QString>& bad : {std::optional<QString>(), std::optional<QString>(QString()),
                                              std::optional<QString>(QStringLiteral("ABC\" DEFAULT")),
                                              std::optional<QString>(QStringLiteral("ÁBC"))})
        EXPECT_THROW(session::roleStatement(bad), data::Error);
}

TEST(SessionModule, AFailingStepLeavesTheConnectionClosedWithTheDatabasesError) {
    TestDatabase database;
    database.commit();
    // This must come after the TestDatabase is built: its constructor gave the role the password
    // set until then, and the module now reads a different one when it opens.
    qputenv("R214_ROLE_PASSWORD", QByteArrayLiteral("WRONG0PASSWORD"));
    session::TGlobal_Library module;
    try {
        connect(module, database, QStringLiteral("1"));
        FAIL() << "connected";
    } catch (const data::Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("ORA-01979: senha para a atribuição 'VELDA_USER' ausente ou inválida"));
    }
    EXPECT_FALSE(module.DBXConnection.isOpen());
}
