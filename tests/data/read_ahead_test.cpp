#include "data/error.h"
#include "data/query.h"
#include "data/read_ahead_cursor.h"
#include "data/row_reader.h"
#include "embedded/embedded_database.h"
#include "embedded/sqlite_connection.h"
#include "support/test_database.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace r214;
using r214::testing::TestDatabase;

namespace {

// Numbers 1 to count, as many rows as several of the worker's batches hold, with a text, a
// number with decimals, a NULL, an empty text, an accented one, and a blob in turn.
QString numberedRows(int count) {
    return QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                          "SELECT X, 'linha ' || X TEXTO, X / 4.0 METADE, "
                          "CASE X % 4 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN 'AÇOUGUE ' || X ELSE x'00FF' END MISTO "
                          "FROM C")
        .arg(count);
}

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.commit();
        connection = database.connect();
    }

    // Every row of the query read forward, each value with its type.
    static std::vector<QVariantList> readForward(data::Query& query) {
        std::vector<QVariantList> rows;
        query.openForward();
        for (; !query.eof(); query.next()) {
            QVariantList row;
            for (int column = 0; column < query.fieldCount(); ++column) row << query.field(column).value();
            rows.push_back(row);
        }
        return rows;
    }

    // The first column of the last row read before the statement's error (a text that is no
    // date, to TO_CHAR), which the next move raises again.
    static int lastRowBeforeTheError(data::Query& query) {
        query.openForward();
        int read = 0;
        try {
            for (; !query.eof(); query.next()) read = query.field(0).asInteger();
            ADD_FAILURE() << "no error";
        } catch (const data::Error& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("ORA-01722"))) << error.message().toStdString();
        }
        EXPECT_THROW(query.next(), data::Error);
        return read;
    }

    TestDatabase database;
    std::unique_ptr<data::Connection> connection;
};

}  // namespace

TEST_F(ReadAheadTest, RowsReadAheadAreThoseReadHereValueForValue) {
    data::Query here(*connection);
    here.setSql({numberedRows(3000)});
    data::Query ahead(*connection);
    ahead.setSql({numberedRows(3000)});
    const data::Connection* preparedOn = nullptr;
    ahead.setReadAhead([&](data::Connection& second) { preparedOn = &second; });

    const std::vector<QVariantList> expected = readForward(here);
    const std::vector<QVariantList> read = readForward(ahead);
    ASSERT_EQ(expected.size(), 3000u);
    EXPECT_EQ(read, expected);
    ASSERT_NE(preparedOn, nullptr);
    EXPECT_NE(preparedOn, connection.get());
    for (int column = 0; column < here.fieldCount(); ++column) {
        EXPECT_EQ(ahead.field(column).fieldName(), here.field(column).fieldName());
        EXPECT_EQ(ahead.field(column).dataType(), here.field(column).dataType());
    }
}

// What a session keeps to one connection reaches the second one only through prepare; the
// exporter's reader reads ahead as the report's listing does.
TEST_F(ReadAheadTest, TheSecondConnectionReadsWhatPrepareCopiedThere) {
    const auto fillInList = [](data::Connection& on) {
        data::Query insert(on);
        insert.setSql({QStringLiteral("INSERT INTO VELDA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, 'UE'), (3, 'CHN')")});
        insert.execute();
    };
    fillInList(*connection);
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT CARACTER FROM VELDA.CLAUSULA_IN WHERE CHAVE = 3 ORDER BY CARACTER")});
    query.setReadAhead(fillInList);
    data::RowReader reader(query);
    QStringList read;
    while (reader.next()) read << reader.value(0).toString();
    EXPECT_EQ(read, (QStringList{"CHN", "UE"}));

    query.setReadAhead(nullptr);
    data::RowReader unprepared(query);
    EXPECT_FALSE(unprepared.next());
}

TEST_F(ReadAheadTest, AnErrorComesAfterTheRowsReadBeforeItAndStays) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 5000) "
                                 "SELECT X, TO_CHAR(CASE WHEN X = 2500 THEN 'não é data' ELSE '2026-12-17 00:00:00' END, "
                                 "'DD/MM/YYYY') DIA FROM C")});
    query.setReadAhead(nullptr);
    EXPECT_EQ(lastRowBeforeTheError(query), 2499);
}

TEST_F(ReadAheadTest, AStatementThatCannotRunFailsTheOpen) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT * FROM VELDA_PEC.NO_SUCH_TABLE")});
    query.setReadAhead(nullptr);
    try {
        query.openForward();
        ADD_FAILURE() << "no error";
    } catch (const data::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << error.message().toStdString();
    }
    EXPECT_FALSE(query.isActive());
}

// Closing a listing half read (a preview closed on its first page) neither waits for the rest nor
// leaves the connection unusable; this one would count for many seconds.
TEST_F(ReadAheadTest, ClosingHalfWayStopsTheWorker) {
    data::Query query(*connection);
    query.setSql({QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 2000000000) "
                                 "SELECT X FROM C")});
    query.setReadAhead(nullptr);
    query.openForward();
    for (int i = 0; i < 100; ++i) query.next();
    EXPECT_EQ(query.field(0).asInteger(), 101);
    query.close();

    query.setSql({QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.RACA")});
    query.openForward();
    EXPECT_EQ(query.field(0).asInteger(), 0);
}

TEST_F(ReadAheadTest, WithoutASecondConnectionTheRowsAreReadHere) {
    // The first connection attached the schema files at its log-in; a second one cannot now. The
    // file is spoilt rather than removed: Windows removes no file a connection holds open.
    QFile schema(embedded::schemaFilePath(database.folder(), QStringLiteral("VELDA_MAT")));
    ASSERT_TRUE(schema.open(QIODevice::ReadWrite));
    ASSERT_EQ(schema.write("not a database, not any more"), 28);
    schema.close();
    data::Query query(*connection);
    query.setSql({numberedRows(100)});
    query.setReadAhead(nullptr);
    const std::vector<QVariantList> rows = readForward(query);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.back().front().toInt(), 100);
}

namespace {

// A day of 30,000 registrations numbered in slaughter order, some with a breed: enough for the
// engine to read it in stretches, on several workers where the machine has the cores.
class StretchedReadAheadTest : public ReadAheadTest {
protected:
    void SetUp() override {
        database.exec(QStringLiteral("INSERT INTO VELDA_PEC.RACA (ID_RACA, DESCRICAO) VALUES (1, 'Nelore'), (2, 'Angus')"));
        database.exec(QStringLiteral(
            "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 30000) "
            "INSERT INTO VELDA_PEC.REGISTRO_ABATE (SEQUENCIA_ABATE, DATA_ABATE, ID_RACA) "
            "SELECT X, '2026-12-17 00:00:00', X % 3 FROM C"));
        ReadAheadTest::SetUp();
    }

    // The day's listing; the day is written as TO_CHAR reads it, or, for one registration, not.
    void setListing(data::Query& query, int unreadable = 0) const {
        query.setSql({QStringLiteral("SELECT R.SEQUENCIA_ABATE, RC.DESCRICAO RACA,"),
                      QStringLiteral("       TO_CHAR(CASE WHEN R.SEQUENCIA_ABATE = :ILEGIVEL THEN 'não é data'"),
                      QStringLiteral("                    ELSE R.DATA_ABATE END, 'DD/MM/YYYY') DIA"),
                      QStringLiteral("  FROM VELDA_PEC.REGISTRO_ABATE R"),
                      QStringLiteral("  LEFT JOIN VELDA_PEC.RACA RC ON RC.ID_RACA = R.ID_RACA"),
                      QStringLiteral(" WHERE R.DATA_ABATE = :DATA_ABATE"),
                      QStringLiteral(" ORDER BY R.DATA_ABATE, R.SEQUENCIA_ABATE")});
        query.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(QDate(2026, 12, 17));
        query.paramByName(QStringLiteral("ILEGIVEL")).setAsInteger(unreadable);
    }
};

}  // namespace

TEST_F(StretchedReadAheadTest, StretchesComeInTheListingsOrder) {
    data::Query here(*connection);
    setListing(here);
    data::Query ahead(*connection);
    setListing(ahead);
    ahead.setReadAhead(nullptr);

    const std::vector<QVariantList> expected = readForward(here);
    ASSERT_EQ(expected.size(), 30000u);
    EXPECT_EQ(expected.back().front().toInt(), 30000);
    EXPECT_EQ(readForward(ahead), expected);
}

TEST_F(StretchedReadAheadTest, AnErrorInALaterStretchComesAfterEveryRowBeforeIt) {
    data::Query query(*connection);
    setListing(query, 25000);
    query.setReadAhead(nullptr);
    EXPECT_EQ(lastRowBeforeTheError(query), 24999);
}

// The stretches are one listing only if every connection reads one state: from the first
// stretch to the last no writer commits (the file is in rollback-journal mode), not even once the
// workers are done and the caller has the last rows still to read.
TEST_F(StretchedReadAheadTest, NoWriterCommitsWhileTheStretchesAreRead) {
    if (data::ReadAheadCursor::stretchesWorthAsking() == 0) GTEST_SKIP() << "one worker only: the listing is one statement";
    embedded::SqliteConnection writer(embedded::schemaFilePath(database.folder(), QStringLiteral("VELDA_PEC")), false);
    sqlite3_busy_timeout(writer.handle(), 0);
    const QString insert = QStringLiteral("INSERT INTO REGISTRO_ABATE (SEQUENCIA_ABATE, DATA_ABATE) VALUES (29999.5, '2026-12-17 00:00:00')");
    data::Query query(*connection);
    setListing(query);
    query.setReadAhead(nullptr);
    query.openForward();
    int read = 0;
    for (; !query.eof(); query.next()) {
        if (++read == 29990) {
            EXPECT_THROW(writer.exec(insert), data::Error);
        }
    }
    EXPECT_EQ(read, 30000);
    query.close();
    writer.exec(insert);
    query.openForward();
    for (read = 0; !query.eof(); query.next()) ++read;
    EXPECT_EQ(read, 30001);
}
