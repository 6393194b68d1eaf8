#include "data/database_error.h"
#include "data/oracle_backend.h"

#include <gtest/gtest.h>

using namespace r214::data;

TEST(OracleDriver, PrefersQtsOracleDriverThenOdbcAndNamesWhatToInstallOtherwise) {
    EXPECT_EQ(chooseOracleDriver({"QSQLITE", "QODBC", "QOCI"}), QStringLiteral("QOCI"));
    EXPECT_EQ(chooseOracleDriver({"QSQLITE", "QODBC"}), QStringLiteral("QODBC"));
    try {
        chooseOracleDriver({"QSQLITE"});
        FAIL() << "a driver was chosen";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("libqt6sql6-odbc"))) << error.what();
    }
}

TEST(OracleDriver, OdbcConnectionStringBracesItsValues) {
    EXPECT_EQ(odbcConnectionString(QStringLiteral("PLANTA"), QStringLiteral("Oracle 19 ODBC driver")),
              QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={PLANTA}"));
    EXPECT_EQ(odbcConnectionString(QStringLiteral("host:1521/x;y}"), QStringLiteral("Oracle")),
              QStringLiteral("DRIVER={Oracle};DBQ={host:1521/x;y}}}"));
}
