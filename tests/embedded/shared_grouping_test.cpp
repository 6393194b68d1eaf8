/*
 * Checks that grouped statements announced together through readTogether give the same columns,
 * types, rows and order as when each is opened alone, and that they share one reading of the table
 * where they can. The fixture builds the weighings, grouping() writes the statements and results()
 * opens them and turns all they return into text. Sharing itself does not show in the results, so
 * it is measured with a counter kept by the embedded session. Statements must have their text and
 * parameters set before they are announced, and the object readTogether returns is kept while they
 * are opened.
 */
#include "data/query.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace r214;

namespace {

// Weighings of a day with the keys that catch a grouping out: an empty name beside a null one,
// a name spelt with and without its accent and in three cases, whole and fractional weights, a
// missing weight, a chamber that is not there and a label table that names a chamber twice.
class SharedGroupingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Weighing 3 names chamber 9, which does not exist, and weighing 5 names none, so both get
        // a null CAMARA by different ways. Only weighing 7 lacks a weight.
        for (const char* sql : {
                 "CREATE TABLE VELDA_PEC.PESAGEM_T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR2(20), CODIGO NUMBER(4),"
                 " PESO NUMBER(12,3), ID_CAMARA NUMBER(10), TURNO VARCHAR2(10) COLLATE NOCASE)",
                 "CREATE TABLE VELDA_PEC.CAMARA_T (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR2(20))",
                 "CREATE TABLE VELDA_PEC.ETIQUETA_T (ID_CAMARA NUMBER(10), TEXTO VARCHAR2(20))",
                 "INSERT INTO VELDA_PEC.CAMARA_T VALUES (1, 'Câmara 1'), (2, 'Câmara 2')",
                 "INSERT INTO VELDA_PEC.ETIQUETA_T VALUES (1, 'a'), (1, 'b'), (2, 'c')",
                 "INSERT INTO VELDA_PEC.PESAGEM_T VALUES"
                 " (1, 'Ávila', 1, 100.1, 1, 'Manhã'), (2, 'avila', 2, 200.2, 2, 'manhã'), (3, 'AVILA', 1, 50, 9, 'Tarde'),"
                 " (4, '', 3, 0.7, 1, 'tarde'), (5, NULL, 3, 12, NULL, NULL), (6, 'Ávila', 2, 0.2, 1, 'Manhã'),"
                 " (7, 'Bravo', 1, NULL, 2, 'Noite'), (8, NULL, 4, 3.3, 2, 'Noite'), (9, 'Ávila', 1, 0.1, 2, 'Tarde')",
             })
            database.exec(QString::fromUtf8(sql));
        // Committed first, so that what the new connection reads does not hang on an open
        // transaction.
        database.commit();
        connection = database.connect();
    }

    // A grouping of the weighings that have a weight (or all of them); the chamber's name joined
    // in, and, asked for, the labels too, which repeat a weighing for each label of its chamber.
    static QString grouping(const QString& keys, const QString& order, bool withLabels = false) {
        return QStringLiteral("SELECT %1, COUNT(*) QUANTIDADE, SUM(PESO) PESO\n"
                              "  FROM (SELECT P.NOME, P.CODIGO, P.PESO, P.TURNO, C.DESCRICAO CAMARA\n"
                              "          FROM VELDA_PEC.PESAGEM_T P\n"
                              "          LEFT JOIN VELDA_PEC.CAMARA_T C ON C.ID = P.ID_CAMARA\n"
                              "%3"
                              "         WHERE (P.PESO IS NOT NULL OR :todos = 1)\n"
                              "         ORDER BY P.ID)\n"
                              " GROUP BY %1\n"
                              " ORDER BY %2")
            .arg(keys, order,
                 withLabels ? QStringLiteral("          LEFT JOIN VELDA_PEC.ETIQUETA_T E ON E.ID_CAMARA = P.ID_CAMARA\n")
                            : QString());
    }

    struct Statement {
        QString sql;
        int todos = 0;
    };

    // Every statement's columns (name and type), rows and values, read alone or announced together.
    std::vector<std::string> results(const std::vector<Statement>& statements, bool together) {
        // The queries are held by pointer, so the addresses put in the second vector stay good
        // while this one grows.
        std::vector<std::unique_ptr<data::Query>> queries;
        std::vector<data::Query*> bound;
        for (const Statement& statement : statements) {
            queries.push_back(std::make_unique<data::Query>(*connection));
            queries.back()->setSql({statement.sql});
            // Set before the announcement, because statements with different values read different
            // rows and cannot share.
            queries.back()->paramByName(QStringLiteral("todos")).setAsInteger(statement.todos);
            bound.push_back(queries.back().get());
        }
        // Lives to the end of the function and so covers every open() below. Being declared after
        // the queries, it is destroyed before them.
        std::unique_ptr<data::SharedReading> reading;
        if (together) reading = connection->readTogether(bound);
        std::vector<std::string> texts;
        for (data::Query* query : bound) {
            query->open();
            QString text;
            for (const data::Field& field : query->fields())
                text += QStringLiteral("%1:%2 ").arg(field.fieldName()).arg(int(field.dataType()));
            for (int row = 0; row < query->recordCount(); ++row) {
                text += u'\n';
                for (int column = 0; column < query->fieldCount(); ++column) {
                    const QVariant value = query->value(row, column);
                    // The type is written beside the value, so a whole number that turns into a
                    // fractional one shows as a difference even if both print alike. A null gives
                    // "null" and an empty text gives its type and a slash, which keeps the two
                    // names apart.
                    text += value.isNull() ? QStringLiteral("null") : QStringLiteral("%1/%2").arg(value.typeName(), value.toString());
                    text += u'|';
                }
            }
            texts.push_back(text.toStdString());
        }
        return texts;
    }

    // The count runs on through the session, so the tests compare it before and after.
    int readings() { return r214::testing::embeddedSessionOf(*connection)->sharedReadings(); }

    // Declared before the connection and so destroyed after it.
    r214::testing::TestDatabase database;
    std::unique_ptr<data::Connection> connection;
};

}  // namespace

TEST_F(SharedGroupingTest, StatementsReadTogetherGiveWhatEachGivesAloneAndShareWhatTheyCan) {
    struct Case {
        const char* name;
        std::vector<Statement> statements;
        // How many shared readings one announced run makes; 0 means that no statement shared.
        int readingsTogether;
    };
    const std::vector<Case> cases = {
        {"one key each, either way up, nulls first or last, the join that adds no row",
         {{grouping("NOME", "NOME NULLS LAST")}, {grouping("NOME", "NOME DESC")}, {grouping("CAMARA", "CAMARA NULLS FIRST")},
          {grouping("NOME", "NOME")}},
         1},
        {"two keys ordered the other way round, every weighing",
         {{grouping("NOME, CAMARA", "CAMARA DESC NULLS FIRST, NOME ASC NULLS LAST"), 1}, {grouping("CAMARA", "CAMARA"), 1}},
         1},
        {"a key that is a number: every member runs alone",
         {{grouping("CODIGO", "CODIGO")}, {grouping("NOME", "NOME")}},
         0},
        {"a key compared without case: every member runs alone",
         {{grouping("TURNO", "TURNO")}, {grouping("NOME", "NOME")}},
         0},
        {"a join that repeats rows reads apart",
         {{grouping("NOME", "NOME", true)}, {grouping("NOME", "NOME DESC")}, {grouping("CAMARA", "CAMARA")}},
         1},
        {"other values read other rows",
         {{grouping("NOME", "NOME"), 0}, {grouping("NOME", "NOME"), 1}},
         0},
        {"a key not ordered leaves the order to the engine",
         {{grouping("NOME, CAMARA", "NOME")}, {grouping("NOME, CAMARA", "CAMARA")}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> alone = results(c.statements, false);
        // Taken after the separate runs, so that only the announced ones are counted.
        const int before = readings();
        EXPECT_EQ(results(c.statements, true), alone);
        EXPECT_EQ(readings() - before, c.readingsTogether);
        // The hold is gone with the run: the next reading is a reading of its own.
        EXPECT_EQ(results(c.statements, true), alone);
        // The second run adds as many readings as the first. A lower count would mean that it was
        // served from rows kept earlier, which might be out of date by then.
        EXPECT_EQ(readings() - before, 2 * c.readingsTogether);
    }
}

TEST_F(SharedGroupingTest, AStatementAnnouncedButChangedRunsAsItNowReads) {
    data::Query first(*connection), second(*connection);
    first.setSql({grouping("NOME", "NOME")});
    second.setSql({grouping("CAMARA", "CAMARA")});
    for (data::Query* query : {&first, &second}) query->paramByName(QStringLiteral("todos")).setAsInteger(0);
    const std::unique_ptr<data::SharedReading> reading = connection->readTogether({&first, &second});
    second.paramByName(QStringLiteral("todos")).setAsInteger(1);
    // Opened ahead of the changed one, so a reading made for the announced values could already be
    // at hand when second opens.
    first.open();
    second.open();
    int counted = 0;
    for (int row = 0; row < second.recordCount(); ++row) counted += second.value(row, 1).toInt();
    // Column 1 is COUNT(*), and its sum over the groups is the number of weighings read. Rows read
    // with the announced value would give 8, as the weighing without a weight would be missing.
    EXPECT_EQ(counted, 9);
}
