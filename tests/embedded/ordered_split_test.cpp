/*
 * Checks splitInOrder, which cuts an ordered statement into stretches that, read one after
 * another, give the same rows in the same order. The fixture fills an in-memory database,
 * listing() builds the statement to cut and rowsOf() runs a statement and collects its rows. An
 * empty list of stretches means that the statement is to be read whole. One test compares the
 * joined stretches with the uncut statement, and the other goes through statements that must not
 * be cut.
 */
#include "embedded/ordered_split.h"

#include <gtest/gtest.h>

using namespace r214;
using embedded::SqliteConnection;
using embedded::SqliteStatement;

namespace {

// Two days of registrations numbered from 1, the second one's also with gaps, repeated numbers
// and numbers far below zero; a breed table that some rows miss.
class OrderedSplitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second day's numbers are (X / 3) * 5 - 40000 in whole-number division: X = 1 and 2
        // give -40000, X = 3, 4 and 5 give -39995, and the last is -6670. So they go up in steps
        // of 5 and repeat. On both days X % 3 gives breed 0 to a third of the rows, and RACA has
        // no breed 0.
        connection.exec(QStringLiteral(
            "CREATE TABLE REGISTRO (SEQUENCIA NUMBER(10), DIA DATE, ID_RACA NUMBER(10), TEXTO VARCHAR2(10));"
            "CREATE INDEX REGISTRO_DIA ON REGISTRO (DIA, SEQUENCIA);"
            "CREATE TABLE RACA (ID_RACA INTEGER PRIMARY KEY, DESCRICAO VARCHAR2(20));"
            "INSERT INTO RACA VALUES (1, 'Nelore'), (2, 'Angus');"
            "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 30000)"
            " INSERT INTO REGISTRO SELECT X, '2026-12-17', X % 3, 'T' || (X % 7) FROM C;"
            "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 20000)"
            " INSERT INTO REGISTRO SELECT (X / 3) * 5 - 40000, '2026-12-18', X % 3, NULL FROM C;"));
    }

    // Reads exactly four columns, so it suits the statements made by listing() and their
    // stretches, not the shorter ones in the second test.
    std::vector<QVariantList> rowsOf(const data::BoundStatement& statement) const {
        SqliteStatement query(connection, statement.sql);
        // SQLite numbers its parameters from 1, while the vector starts at 0.
        for (size_t i = 0; i < statement.values.size(); ++i) query.bind(int(i) + 1, statement.values[i]);
        std::vector<QVariantList> rows;
        while (query.step()) rows.push_back({query.column(0), query.column(1), query.column(2), query.column(3)});
        return rows;
    }

    // The three values follow the order of the question marks: the prefix in the select list, the
    // day, then the number to leave out. A stretch has to keep its values in step with its
    // markers, and a marker ahead of the WHERE puts that to the test. Number 7 exists on the first
    // day, which therefore lists 29999 rows; the second day has only negative numbers and loses
    // none.
    static data::BoundStatement listing(const QString& day, const QString& order = QStringLiteral("R.DIA, R.SEQUENCIA"),
                                        const QString& join = QStringLiteral("LEFT JOIN")) {
        return {QStringLiteral("SELECT R.SEQUENCIA, R.DIA, C.DESCRICAO RACA, ? || R.TEXTO TEXTO FROM REGISTRO R"
                               " %1 RACA C ON C.ID_RACA = R.ID_RACA WHERE R.DIA = ? AND R.SEQUENCIA <> ? ORDER BY %2")
                    .arg(join, order),
                {QStringLiteral("texto "), day, 7}};
    }

    // The in-memory database lives as long as this connection, and each test has a fixture of its
    // own, so rows added by one test are not seen by another.
    SqliteConnection connection{QStringLiteral(":memory:"), false};
};

}  // namespace

// Read one after another, the stretches give the statement's rows, in its order, to the last
// value: repeated numbers are never cut apart, and the ends of the numbers' span are in.
TEST_F(OrderedSplitTest, TheStretchesReadInTurnAreTheStatementsRows) {
    for (const QString& day : {QStringLiteral("2026-12-17"), QStringLiteral("2026-12-18")}) {
        SCOPED_TRACE(day.toStdString());
        const data::BoundStatement whole = listing(day);
        const std::vector<data::BoundStatement> stretches = embedded::splitInOrder(connection, whole, 8).statements;
        // Fewer than two stretches would mean no cut was made, and the comparison below would
        // prove nothing.
        ASSERT_GE(stretches.size(), 2u);
        EXPECT_LE(stretches.size(), 8u);
        std::vector<QVariantList> read;
        for (const data::BoundStatement& stretch : stretches) {
            const std::vector<QVariantList> rows = rowsOf(stretch);
            // A stretch without rows would cost a query and bring nothing.
            EXPECT_FALSE(rows.empty());
            read.insert(read.end(), rows.begin(), rows.end());
        }
        // Whole rows are compared, so ties must keep their order too. Number -39995 of the second
        // day comes from X = 3, 4 and 5, whose breeds are null, Nelore and Angus.
        EXPECT_EQ(read, rowsOf(whole));
    }
}

TEST_F(OrderedSplitTest, WhatACutCouldLoseOrMisplaceIsReadWhole) {
    // Three more days are added: one with a null number, one whose numbers are texts such as 'N1',
    // which SQLite stores as text even in a NUMBER column, and one with only 5000 rows.
    connection.exec(QStringLiteral("INSERT INTO REGISTRO VALUES (NULL, '2026-12-19', 1, 'x'), (1, '2026-12-19', 1, 'x');"
                                   "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 30000)"
                                   " INSERT INTO REGISTRO SELECT 'N' || X, '2026-12-20', 1, NULL FROM C;"
                                   "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 5000)"
                                   " INSERT INTO REGISTRO SELECT X, '2026-12-21', 1, NULL FROM C;"));
    struct Case {
        const char* name;
        data::BoundStatement statement;
    };
    // The cases that call listing() for the 17th change one thing, the order or the join, in a
    // statement the test above does cut. What keeps them whole is therefore that change and not
    // the data.
    const Case cases[] = {
        {"a null number among the day's", listing(QStringLiteral("2026-12-19"))},
        {"numbers that are texts", listing(QStringLiteral("2026-12-20"))},
        {"too few rows to pay", listing(QStringLiteral("2026-12-21"))},
        {"a descending order", listing(QStringLiteral("2026-12-17"), QStringLiteral("R.DIA, R.SEQUENCIA DESC"))},
        {"nulls placed last", listing(QStringLiteral("2026-12-17"), QStringLiteral("R.DIA, R.SEQUENCIA NULLS LAST"))},
        {"an order by an expression", listing(QStringLiteral("2026-12-17"), QStringLiteral("R.DIA, R.SEQUENCIA + 0"))},
        {"an order by another table", listing(QStringLiteral("2026-12-17"), QStringLiteral("C.DESCRICAO, R.SEQUENCIA"))},
        {"a right join, rows without a registration",
         listing(QStringLiteral("2026-12-17"), QStringLiteral("R.DIA, R.SEQUENCIA"), QStringLiteral("RIGHT JOIN"))},
        {"a full join", listing(QStringLiteral("2026-12-17"), QStringLiteral("R.DIA, R.SEQUENCIA"), QStringLiteral("FULL JOIN"))},
        {"no equality to narrow the table",
         {QStringLiteral("SELECT R.SEQUENCIA FROM REGISTRO R WHERE R.DIA >= ? ORDER BY R.SEQUENCIA"), {QStringLiteral("2026")}}},
        {"an equality inside an or",
         {QStringLiteral("SELECT R.SEQUENCIA FROM REGISTRO R WHERE R.DIA = ? OR R.ID_RACA = 1 ORDER BY R.DIA, R.SEQUENCIA"),
          {QStringLiteral("2026-12-17")}}},
        {"no order", {QStringLiteral("SELECT R.SEQUENCIA FROM REGISTRO R WHERE R.DIA = ?"), {QStringLiteral("2026-12-17")}}},
        {"a grouping", {QStringLiteral("SELECT R.SEQUENCIA, COUNT(*) FROM REGISTRO R WHERE R.DIA = ? GROUP BY R.SEQUENCIA"
                                       " ORDER BY R.SEQUENCIA"),
                        {QStringLiteral("2026-12-17")}}},
        {"a statement the engine refuses",
         {QStringLiteral("SELECT R.SEQUENCIA FROM NO_SUCH_TABLE R WHERE R.DIA = ? ORDER BY R.SEQUENCIA"),
          {QStringLiteral("2026-12-17")}}},
    };
    // Even for the table that does not exist the answer is an empty list. An exception would fail
    // the test, so the engine's error is left to whoever runs the statement whole.
    for (const Case& c : cases) EXPECT_TRUE(embedded::splitInOrder(connection, c.statement, 8).statements.empty()) << c.name;
}
