#include "data/error.h"
#include "data/memory_table.h"
#include "data/oracle_backend.h"
#include "data/query.h"
#include "data/row_reader.h"
#include "support/test_database.h"

#include <ctime>
#include <functional>
#include <gtest/gtest.h>

using namespace r214;
using r214::testing::TestDatabase;

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.exec(QStringLiteral("INSERT INTO VELDA_PEC.RACA VALUES (1, 'Nelore'), (2, 'Angus'), (3, NULL)"));
        database.exec(QStringLiteral("INSERT INTO VELDA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, DATA, TARA, PESO1)"
                                     " VALUES (10, '2026-12-15 06:30:05', 2.5, 130.25)"));
        database.commit();
        connection = database.connect();
    }

    TestDatabase database;
    std::unique_ptr<data::Connection> connection;
};

}  // namespace

TEST_F(QueryTest, OpensWholeResultsAndWalksTheRows) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT ID_RACA, DESCRICAO"), QStringLiteral("  FROM VELDA_PEC.RACA ORDER BY ID_RACA")});
    query.open();
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.fieldCount(), 2);
    EXPECT_EQ(query.fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("Nelore"));
    query.next();
    EXPECT_EQ(query.field(1).asString(), QStringLiteral("Angus"));
    query.last();
    EXPECT_TRUE(query.fieldByName(QStringLiteral("DESCRICAO")).isNull());
    query.next();
    EXPECT_TRUE(query.eof());
    EXPECT_TRUE(query.field(0).isNull());  // no current row past the end
    query.prior();
    EXPECT_EQ(query.field(0).asInteger(), 3);
    EXPECT_THROW(query.fieldByName(QStringLiteral("NOPE")), data::Error);
}

TEST_F(QueryTest, AForwardQueryHoldsOneRowAndGoesBackByRunningAgain) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT ID_RACA, DESCRICAO FROM VELDA_PEC.RACA ORDER BY ID_RACA")});
    query.openForward();
    EXPECT_TRUE(query.isForward());
    EXPECT_EQ(query.recordCount(), 1);  // only what has been read
    QStringList names;
    for (; !query.eof(); query.next()) names << query.fieldByName(QStringLiteral("DESCRICAO")).asString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Nelore"), QStringLiteral("Angus"), QString()}));
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.value(2, 0).toInt(), 3);  // the last row stays readable past the end
    EXPECT_THROW(query.value(0, 0), data::Error);
    EXPECT_THROW(query.prior(), data::Error);

    query.first();
    EXPECT_EQ(query.field(0).asInteger(), 1);
    query.next();
    query.readWhole();
    EXPECT_FALSE(query.isForward());
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.field(1).asString(), QStringLiteral("Angus"));  // still on the row it stood on

    data::Query empty(*connection);
    empty.setSql({QStringLiteral("SELECT ID_RACA FROM VELDA_PEC.RACA WHERE ID_RACA > 9")});
    empty.openForward();
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.field(0).isNull());
}

namespace {

// Texts repeated from one row to the next beside nulls, numbers, an empty text after a null and
// dates read from text; each row's first column as its type and text.
const char* const repeatedTexts =
    "SELECT V, D FROM (SELECT 1 N, 'Nelore' V, '2026-12-15' D UNION ALL SELECT 2, 'Nelore', '2026-12-15'"
    " UNION ALL SELECT 3, NULL, '2026-12-16' UNION ALL SELECT 4, 'Nelore', '2026-12-16' UNION ALL SELECT 5, '', NULL"
    " UNION ALL SELECT 6, '', NULL UNION ALL SELECT 7, 7, 'x' UNION ALL SELECT 8, '7', 'x') ORDER BY N";
const QStringList repeatedTextsRead{"QString:Nelore", "QString:Nelore", "null", "QString:Nelore", "QString:", "QString:",
                                    "qlonglong:7",    "QString:7"};

QString described(const QVariant& value) {
    return value.isNull() ? QStringLiteral("null") : QStringLiteral("%1:%2").arg(value.typeName(), value.toString());
}

}  // namespace

// A text repeated from one row to the next is kept from the row before; a null or a number
// between two equal texts, an empty text after a null and a date read from text must not be.
TEST_F(QueryTest, RowsThatRepeatATextReadEachValueAsTheEngineGivesIt) {
    for (const bool forward : {false, true}) {
        SCOPED_TRACE(forward ? "forward" : "whole");
        data::Query query(*connection);
        query.setSql({QString::fromLatin1(repeatedTexts)});
        forward ? query.openForward() : query.open();
        QStringList values;
        for (; !query.eof(); query.next()) values << described(query.currentValue(0));
        EXPECT_EQ(values, repeatedTextsRead);
    }
}

// Read forward and kept, the rows come as they were read, in any order and as often as asked,
// and going back runs nothing again.
TEST_F(QueryTest, AForwardQueryThatKeepsItsRowsGoesBackToAnyRowRead) {
    data::Query query(*connection);
    query.setSql({QString::fromLatin1(repeatedTexts)});
    query.setKeepsRowsRead(true);
    query.openForward();
    EXPECT_EQ(query.recordCount(), 1);
    QStringList values;
    for (; !query.eof(); query.next()) values << described(query.currentValue(0));
    EXPECT_EQ(values, repeatedTextsRead);
    for (const int row : {7, 0, 4, 3, 3, 6, 5, 1, 2, 7}) {
        query.moveTo(row);
        EXPECT_EQ(described(query.currentValue(0)), repeatedTextsRead[row]) << row;
        EXPECT_EQ(query.value(row, 1).isNull(), row == 4 || row == 5) << row;
    }
    query.prior();
    EXPECT_EQ(described(query.currentValue(0)), repeatedTextsRead[6]);
    query.first();
    EXPECT_EQ(described(query.currentValue(0)), repeatedTextsRead[0]);
    EXPECT_EQ(query.recordCount(), 8);
}

// A listing read as the pages need it must not end quietly, as if complete, when its connection
// closes under it.
TEST_F(QueryTest, AForwardQueryWhoseConnectionClosesFailsOnItsNextRow) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT ID_RACA FROM VELDA_PEC.RACA ORDER BY ID_RACA")});
    query.openForward();
    connection->close();
    EXPECT_THROW(query.next(), data::Error);
    EXPECT_FALSE(query.eof());
    EXPECT_THROW(query.next(), data::Error);
}

// A reader runs the query's statement anew and hands each row over as the engine holds it and as
// the query would hold it, by position; the query's own rows and position stay where they were.
TEST_F(QueryTest, ARowReaderReadsTheStatementForwardBesideTheQuery) {
    connection->setMapRules({{data::DataType::FmtBcd, data::DataType::Double, 0, 38, 1, 38}});
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT R.ID_RACA, R.DESCRICAO, CP.PESO1, CP.DATA"),
                  QStringLiteral("  FROM VELDA_PEC.RACA R, VELDA_PEC.CARCACA_PESAGEM CP"),
                  QStringLiteral(" WHERE R.ID_RACA >= :PRIMEIRA ORDER BY R.ID_RACA")});
    query.paramByName(QStringLiteral("PRIMEIRA")).setAsInteger(2);
    query.openForward();

    data::RowReader reader(query);
    EXPECT_EQ(reader.columnIndex(QStringLiteral("descricao")), 1);
    EXPECT_THROW(reader.columnIndex(QStringLiteral("NOPE")), data::Error);
    EXPECT_EQ(reader.dataType(2), data::DataType::Double);
    using Kind = data::CellView::Kind;
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.cell(0).kind, Kind::Integer);
    EXPECT_EQ(reader.cell(0).integer, 2);
    EXPECT_EQ(reader.cell(1).kind, Kind::Text);
    EXPECT_EQ(reader.cell(1).text, "Angus");
    EXPECT_EQ(reader.cell(1).text.data()[reader.cell(1).text.size()], '\0');
    EXPECT_EQ(reader.cell(2).kind, Kind::Real);
    EXPECT_EQ(reader.cell(2).real, 130.25);
    EXPECT_EQ(reader.value(2), QVariant(130.25));
    EXPECT_EQ(reader.value(3).toDateTime(), QDateTime(QDate(2026, 12, 15), QTime(6, 30, 5)));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.cell(1).kind, Kind::Null);
    EXPECT_TRUE(reader.value(1).isNull());
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.rowsRead(), 2);

    // The query still stands on its first row, and reads on from there.
    EXPECT_EQ(query.recNo(), 0);
    EXPECT_EQ(query.field(1).asString(), QStringLiteral("Angus"));
    query.next();
    EXPECT_TRUE(query.field(1).isNull());
}

// A null text or date given to a parameter is SQL's NULL, as Qt's drivers bind it; text that does
// not stop after one statement is refused, not cut short.
TEST_F(QueryTest, NullValuesBindAsNullAndOneStatementRunsAtATime) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT CASE WHEN :P IS NULL THEN 'null' ELSE 'value' END FROM DUAL")});
    const std::function<void(data::Param&)> setters[] = {
        [](data::Param& p) { p.setAsString(QString()); },
        [](data::Param& p) { p.setValue(QVariant(QByteArray())); },
        [](data::Param& p) { p.setAsDate(QDate()); },
        [](data::Param& p) { p.clear(); },
    };
    for (const auto& set : setters) {
        query.close();
        set(query.paramByName(QStringLiteral("P")));
        query.open();
        EXPECT_EQ(query.field(0).asString(), QStringLiteral("null"));
    }

    const std::pair<const char*, const char*> refused[] = {
        {"INSERT INTO VELDA.CLAUSULA_IN (CHAVE) VALUES (9); INSERT INTO VELDA.CLAUSULA_IN (CHAVE) VALUES (9)", "Só um comando"},
        {"  -- nothing but a comment", "vazio"},
    };
    for (const auto& [sql, message] : refused) {
        data::Query statement(*connection);
        statement.setSql({QString::fromUtf8(sql)});
        try {
            statement.execute();
            ADD_FAILURE() << sql;
        } catch (const data::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(message))) << error.message().toStdString();
        }
    }
    data::Query count(*connection);
    count.setSql({QStringLiteral("SELECT COUNT(*) FROM VELDA.CLAUSULA_IN; -- the IN-list")});
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 0);
}

TEST_F(QueryTest, BindsNamedParametersOnceEachAndRunsTheBeforeOpenHook) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.RACA"),
                  QStringLiteral(" WHERE ID_RACA = DECODE(:ID, 0, ID_RACA, :ID) /* :NOT_A_PARAMETER */")});
    ASSERT_EQ(query.params().size(), 1u);
    int hookRuns = 0;
    query.setBeforeOpen([&](data::Query& q) {
        ++hookRuns;
        q.paramByName(QStringLiteral("id")).setAsFloat(0);
    });
    query.open();
    EXPECT_EQ(query.field(0).asInteger(), 3);
    query.close();
    query.setBeforeOpen([&](data::Query& q) { q.paramByName(QStringLiteral("ID")).setAsInteger(2); });
    query.open();
    EXPECT_EQ(query.field(0).asInteger(), 1);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_THROW(query.paramByName(QStringLiteral("OTHER")), data::Error);
}

TEST_F(QueryTest, FieldsTakeTheTypesOfTheConnectionsMapRules) {
    connection->setMapRules({{data::DataType::FmtBcd, data::DataType::Double, 0, 38, 1, 38},
                             {data::DataType::DateTime, data::DataType::DateTimeStamp}});
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT ID_CARCACA_PESAGEM, DATA, PESO1, PESO2, NVL(PESO1, 0) + NVL(PESO2, 0) PESO"),
                  QStringLiteral("  FROM VELDA_PEC.CARCACA_PESAGEM")});
    query.open();
    EXPECT_EQ(query.field(0).dataType(), data::DataType::Bcd);
    EXPECT_EQ(query.field(1).dataType(), data::DataType::DateTimeStamp);
    EXPECT_EQ(query.field(1).asDateTime(), QDateTime(QDate(2026, 12, 15), QTime(6, 30, 5)));
    EXPECT_EQ(query.field(2).dataType(), data::DataType::Double);
    EXPECT_DOUBLE_EQ(query.field(2).asFloat(), 130.25);
    EXPECT_TRUE(query.field(3).isNull());
    EXPECT_DOUBLE_EQ(query.field(4).asFloat(), 130.25);
}

TEST_F(QueryTest, ReportsTheDatabasesOwnMessage) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT NO_SUCH_COLUMN FROM VELDA_PEC.RACA")});
    try {
        query.open();
        FAIL() << "the query opened";
    } catch (const data::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_COLUMN"))) << error.what();
    }
    EXPECT_FALSE(query.isActive());
}

TEST_F(QueryTest, InMemoryCopyEditsOnlyItsEditableColumn) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT 0 SEL, SIGLA FROM (SELECT 'UE' SIGLA FROM DUAL UNION ALL SELECT 'CHN' FROM DUAL)")});
    query.open();
    data::MemoryTable table = data::MemoryTable::copyOf(query);
    query.close();
    ASSERT_EQ(table.rowCount(), 2);
    table.setEditableColumn(table.indexOf(QStringLiteral("sel")));
    table.setValue(1, 0, 1);
    EXPECT_EQ(table.value(1, 0).toInt(), 1);
    EXPECT_EQ(table.value(1, 1).toString(), QStringLiteral("CHN"));
    EXPECT_THROW(table.setValue(0, 1, QStringLiteral("X")), data::Error);
}

// Until 2019 Brazil's daylight saving began at midnight, so on such a day the local clock has no
// 00:00. A date bound for either engine is still its midnight, as the database stores the day.
TEST(DateParameters, ADayWithoutALocalMidnightIsBoundAsItsMidnight) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    data::Param day(QStringLiteral("DATA_ABATE"));
    day.setAsDate(QDate(2018, 11, 4));
    EXPECT_EQ(data::oracleBinding(day).value.toString(), QStringLiteral("2018-11-04 00:00:00"));

    TestDatabase database;
    database.commit();
    auto connection = database.connect();
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT :DATA_ABATE FROM DUAL")});
    query.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(QDate(2018, 11, 4));
    query.open();
    EXPECT_EQ(query.field(0).asString(), QStringLiteral("2018-11-04 00:00:00"));

    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}
