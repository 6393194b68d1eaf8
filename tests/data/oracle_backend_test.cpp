/*
 * Checks the steps between a program and an Oracle database that need no connection: choosing a Qt
 * driver and an installed ODBC driver, building the connection string, mapping a described column
 * to a ColumnType, and turning a Param into a marker and a bound value. The functions are called
 * with plain lists and values, so no driver has to be present. Where nothing suitable is
 * installed, an Error whose message names the package to install is expected.
 */
#include "data/error.h"
#include "data/odbc_drivers.h"
#include "data/oracle_backend.h"

#include <functional>
#include <gtest/gtest.h>

using namespace r214::data;

TEST(OracleDriver, PrefersQtsOracleDriverThenOdbcAndNamesWhatToInstallOtherwise) {
    // The preference is the function's own and not the list's order: QOCI comes last here and
    // still wins.
    EXPECT_EQ(chooseOracleDriver({"QSQLITE", "QODBC", "QOCI"}), QStringLiteral("QOCI"));
    EXPECT_EQ(chooseOracleDriver({"QSQLITE", "QODBC"}), QStringLiteral("QODBC"));
    try {
        chooseOracleDriver({"QSQLITE"});
        // Reached only if no Error was thrown; without it the test would pass silently when a
        // driver is returned.
        FAIL() << "a driver was chosen";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("libqt6sql6-odbc"))) << error.what();
    }
}

TEST(OracleDriver, FindsOraclesOdbcDriverAmongTheInstalledOnesOrSaysWhatToInstall) {
    // Two names fit here, and the one listed first is returned.
    EXPECT_EQ(chooseOracleOdbcDriver({"SQL Server", "Oracle in instantclient_19_23", "Oracle in OraClient19Home1"}, 32),
              QStringLiteral("Oracle in instantclient_19_23"));
    try {
        chooseOracleOdbcDriver({"SQL Server", "Microsoft Access Driver (*.mdb)"}, 32);
        FAIL() << "a driver was chosen";
    } catch (const Error& error) {
        // The 32 passed in comes back in the message as the bitness of the client to install, so a
        // change to this wording must be made in both places.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Oracle Instant Client de 32 bits, pacotes Basic e ODBC")))
            << error.what();
    }
}

TEST(OracleDriver, OdbcConnectionStringBracesItsValues) {
    EXPECT_EQ(odbcConnectionString(QStringLiteral("PLANTA"), QStringLiteral("Oracle 19 ODBC driver")),
              QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={PLANTA}"));
    // Inside braces a semicolon is plain text, but a closing brace must be doubled: the value's
    // own } becomes }} and the third one ends the value.
    EXPECT_EQ(odbcConnectionString(QStringLiteral("host:1521/x;y}"), QStringLiteral("Oracle")),
              QStringLiteral("DRIVER={Oracle};DBQ={host:1521/x;y}}}"));
}

// Qt's Oracle driver describes a NUMBER column with its precision as the field's length (38 when
// the number has none) and its scale as the field's precision (-127 when it has none).
TEST(OracleDriver, NumberColumnsKeepTheirFractionWhateverScaleTheDriverReports) {
    struct Case {
        const char* name;
        int length;
        int precision;
        DataType type;
    };
    // The driver reports QMetaType::Double for whole and fractional columns alike, so the scale
    // decides: in these rows exactly 0 gives Bcd, while -127, 2 and -2 give FmtBcd.
    const Case cases[] = {
        {"NUMBER without precision (SUM, NVL(a,0) + NVL(b,0))", 38, -127, DataType::FmtBcd},
        {"FLOAT", 126, -127, DataType::FmtBcd},
        {"NUMBER(10,2)", 10, 2, DataType::FmtBcd},
        {"NUMBER(10)", 10, 0, DataType::Bcd},
        {"NUMBER(6)", 6, 0, DataType::Bcd},
        {"NUMBER(5,-2), rounded to hundreds", 5, -2, DataType::FmtBcd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnType column = oracleColumnType(QMetaType::Double, c.length, c.precision);
        EXPECT_EQ(column.type, c.type);
        // Both numbers pass through unchanged, so a column without a scale keeps -127 and code
        // reading column.scale must expect it.
        EXPECT_EQ(column.precision, c.length);
        EXPECT_EQ(column.scale, c.precision);
    }
    EXPECT_EQ(oracleColumnType(QMetaType::QString, 60, 0).type, DataType::String);
    EXPECT_EQ(oracleColumnType(QMetaType::QDateTime, 0, 0).type, DataType::DateTime);
    EXPECT_EQ(oracleColumnType(QMetaType::QByteArray, 0, 0).type, DataType::Blob);
}

// Dates go to Oracle as text through TO_DATE with a fixed format, so that the statement compares
// a DATE with the DATE column as stored: no time-zone conversion, and an index on it still serves.
TEST(OracleDriver, DatesAreBoundAsOracleDatesWithoutATimeZone) {
    const QString toDate = QStringLiteral("TO_DATE(?, 'YYYY-MM-DD HH24:MI:SS')");
    struct Case {
        const char* name;
        std::function<void(Param&)> set;
        QString marker;
        QVariant value;
    };
    // The marker follows the Param's type and not its content: the text 2026-12-15 set as a string
    // keeps the bare ?. In the row with an offset, 23:30 at UTC-3 is 02:30 of the next day in UTC,
    // so a conversion would change the date.
    const Case cases[] = {
        {"date", [](Param& p) { p.setAsDate(QDate(2026, 12, 15)); }, toDate, QStringLiteral("2026-12-15 00:00:00")},
        {"local date and time", [](Param& p) { p.setAsDateTime(QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10))); },
         toDate, QStringLiteral("2026-12-15 13:45:10")},
        {"date and time of another zone keeps its wall clock",
         [](Param& p) { p.setAsDateTime(QDateTime(QDate(2026, 12, 15), QTime(23, 30), Qt::OffsetFromUTC, -3 * 3600)); },
         toDate, QStringLiteral("2026-12-15 23:30:00")},
        {"number", [](Param& p) { p.setAsInteger(12); }, QStringLiteral("?"), QVariant(qint64(12))},
        {"text", [](Param& p) { p.setAsString(QStringLiteral("2026-12-15")); }, QStringLiteral("?"), QVariant(QStringLiteral("2026-12-15"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Param param(QStringLiteral("DATA_ABATE"));
        c.set(param);
        const OracleBinding binding = oracleBinding(param);
        EXPECT_EQ(binding.marker, c.marker);
        EXPECT_EQ(binding.value, c.value);
        // QVariant compares numbers across types, so an int 12 would equal the qint64 12; the type
        // needs its own check.
        EXPECT_EQ(binding.value.metaType(), c.value.metaType());
    }

    Param empty(QStringLiteral("DATA_ABATE"));
    empty.setAsDate(QDate());
    // Clearing drops the value but keeps the date type given by setAsDate, so the null still goes
    // through TO_DATE.
    empty.clear();
    const OracleBinding null = oracleBinding(empty);
    EXPECT_EQ(null.marker, toDate);
    EXPECT_TRUE(null.value.isNull());
    // The null is typed as text, like the dates that have a value, because text is what TO_DATE
    // receives.
    EXPECT_EQ(null.value.metaType(), QMetaType::fromType<QString>());
}
