/*
 * The embedded engine is driven through data::Connection as an application would use it, to check
 * login, the role that opens the suite's tables, state private to a session, Oracle functions,
 * locking and sums. A test typically fills a TestDatabase, commits it, connects and runs SQL; the
 * commit comes before the first connection. Failures are compared by message text through errorOf.
 * Calls to roles and routines are checked through the list kept by the embedded session.
 */
#include "data/error.h"
#include "data/query.h"
#include "embedded/embedded_session.h"
#include "embedded/sqlite_connection.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <string_view>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace r214;
using r214::testing::scalar;
using r214::testing::TestDatabase;

namespace {

// Returns the message of a data::Error, or a fixed text when nothing was thrown, so that a missing
// error shows up as a mismatch. Exceptions of other types pass through and fail the test.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const data::Error& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// Logs in with the given credentials and sends no SET ROLE itself, unlike the role tests. If open
// throws, the unique_ptr frees the connection on the way out.
std::unique_ptr<data::Connection> connectAs(const QString& folder, const QString& user, const QString& password) {
    auto connection = r214::testing::newConnection();
    connection->setDatabase(folder);
    connection->setUserName(user);
    connection->setPassword(password);
    connection->open();
    return connection;
}

// For statements whose rows, if any, are of no interest. setSql takes a list, which here has the
// whole statement as its one entry.
void execute(data::Connection& connection, const QString& sql) {
    data::Query query(connection);
    query.setSql({sql});
    query.execute();
}

// A plant of two companies, each with a lot of its own supplier and farm.
void addPlant(TestDatabase& database) {
    // The rows hang together by their numbers: lot 8 has the sequence 12 and points to order 7,
    // which names supplier 5 and farm 6. The routine tests follow that chain to get from a lot to
    // the two names. Company 3 is there to be left out by the permission function.
    database.exec(QStringLiteral(
        "INSERT INTO VELDA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (1, '100'), (2, '200'), (3, '300');"
        "INSERT INTO VELDA_PEC.PECUARISTA VALUES (5, 'JOÃO DA SILVA');"
        "INSERT INTO VELDA_PEC.PROPRIEDADE_RURAL VALUES (6, 5, 'FAZENDA BOA VISTA');"
        "INSERT INTO VELDA_PEC.ORDEM_COMPRA_GADO VALUES (7, 1, 1, 5, 6);"
        "INSERT INTO VELDA_PEC.LOTE_ABATE VALUES (8, 12, '2026-12-15 00:00:00', 7, NULL);"));
}

}  // namespace

// The user name matches in any case, the password only in its exact case: "tester" with "secret"
// logs in, "TESTER" with "Secret" does not. A wrong password and an unknown user give the same
// message, so the error does not tell which of the two was wrong.
TEST(EmbeddedLogin, ChecksUserAndPasswordAgainstTheCatalog) {
    TestDatabase database;
    database.commit();
    EXPECT_NO_THROW(connectAs(database.folder(), QStringLiteral("tester"), QStringLiteral("secret")));
    const QString denied = QStringLiteral("ORA-01017: nome do usuário/senha inválido; logon negado");
    EXPECT_EQ(errorOf([&] { connectAs(database.folder(), QStringLiteral("TESTER"), QStringLiteral("Secret")); }), denied);
    EXPECT_EQ(errorOf([&] { connectAs(database.folder(), QStringLiteral("NOBODY"), QStringLiteral("secret")); }), denied);
}

TEST(EmbeddedLogin, BadFoldersGiveClearErrors) {
    TestDatabase database;
    database.commit();
    const QString missing = database.folder() + QStringLiteral("-missing");
    EXPECT_TRUE(errorOf([&] { connectAs(missing, QStringLiteral("TESTER"), QStringLiteral("secret")); })
                    .contains(QStringLiteral("não existe")));
    // An existing folder without a catalog must be told apart from a folder that does not exist.
    QTemporaryDir empty;
    EXPECT_TRUE(errorOf([&] { connectAs(empty.path(), QStringLiteral("TESTER"), QStringLiteral("secret")); })
                    .contains(QStringLiteral("não tem o arquivo catalog.sqlite")));

    // The catalog stays intact, so the login gets past it and fails on this schema file, which the
    // message must name.
    QFile schema(QDir(database.folder()).filePath(QStringLiteral("VELDA_PEC.sqlite")));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncating alone would not do: SQLite takes an empty file for an empty database. 4096 bytes
    // of 'x' lack the header that a database file starts with.
    schema.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes before the engine reads the file.
    schema.close();
    const QString damaged = errorOf([&] { database.connect(); });
    EXPECT_TRUE(damaged.contains(QStringLiteral("VELDA_PEC.sqlite do banco de dados embutido não pode ser lido"))) << damaged.toStdString();
}

#ifndef _WIN32
// Windows has no FIFOs in its file system.
TEST(EmbeddedLogin, ASuiteFileThatIsNoRegularFileIsRefusedAtOnce) {
    // The catalog and a schema file are both tried, each in a fresh database because the test
    // destroys the file it replaces.
    for (const char* name : {"catalog.sqlite", "VELDA_MAT.sqlite"}) {
        TestDatabase database;
        database.commit();
        const QString path = QDir(database.folder()).filePath(QLatin1String(name));
        // mkfifo fails if the path still exists, so the regular file has to go first.
        ASSERT_TRUE(QFile::remove(path));
        // Opened for reading, a FIFO blocks until someone writes into it: the run would hang.
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        EXPECT_EQ(errorOf([&] { database.connect(); }),
                  QStringLiteral("O arquivo %1 do banco de dados embutido não é um arquivo comum.").arg(path));
    }
}
#endif

TEST(EmbeddedRole, SuiteTablesAreReachableOnlyOnceTheRoleIsEnabled) {
    TestDatabase database;
    addPlant(database);
    database.commit();
    // The argument false leaves the role off, so the steps below start without access to the
    // suite's tables.
    auto connection = database.connect(false);
    // Without the role the table does not exist for the session: the error is that of an unknown
    // table, not of a refused access.
    EXPECT_TRUE(errorOf([&] { scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.LOTE_ABATE")); })
                    .contains(QStringLiteral("no such table")));
    EXPECT_EQ(errorOf([&] { execute(*connection, QStringLiteral("SET ROLE VELDA_USER IDENTIFIED BY \"WRONG1\"")); }),
              QStringLiteral("ORA-01979: senha para a atribuição 'VELDA_USER' ausente ou inválida"));
    // Leaving out the password is answered like giving a wrong one, while an unknown role below
    // has an error of its own.
    EXPECT_EQ(errorOf([&] { execute(*connection, QStringLiteral("SET ROLE VELDA_USER")); }),
              QStringLiteral("ORA-01979: senha para a atribuição 'VELDA_USER' ausente ou inválida"));
    EXPECT_EQ(errorOf([&] { execute(*connection, QStringLiteral("SET ROLE OTHER_ROLE IDENTIFIED BY X")); }),
              QStringLiteral("ORA-01924: atribuição 'OTHER_ROLE' não concedida ou não existe"));
    execute(*connection, QStringLiteral("SET ROLE VELDA_USER IDENTIFIED BY \"%1\"").arg(r214::testing::testRolePassword()));
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.LOTE_ABATE")).toInt(), 1);
    // The three refused attempts leave no entry, and the entry of the successful one does not
    // contain the password.
    EXPECT_EQ(r214::testing::embeddedSessionOf(*connection)->calls(), QStringList{QStringLiteral("SET ROLE VELDA_USER")});
}

TEST(EmbeddedRole, TheSuitesDataIsReadOnly) {
    TestDatabase database;
    addPlant(database);
    database.commit();
    auto connection = database.connect();
    // DELETE without FROM is Oracle's form, which SQLite's own grammar does not accept. The
    // expected "readonly" shows that the statement got past parsing and was stopped at the write;
    // the count afterwards shows that the lot is still there.
    EXPECT_TRUE(errorOf([&] { execute(*connection, QStringLiteral("DELETE VELDA_PEC.LOTE_ABATE")); })
                    .contains(QStringLiteral("readonly")));
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.LOTE_ABATE")).toInt(), 1);
}

// Both connections use the same folder and user, so the row could reach the second one if the list
// were stored in shared files. The list accepts writes even though the suite's tables refuse them.
TEST(EmbeddedSession, InListRowsArePrivateToTheirSession) {
    TestDatabase database;
    database.commit();
    auto first = database.connect();
    auto second = database.connect();
    execute(*first, QStringLiteral("INSERT INTO VELDA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, 'UE')"));
    EXPECT_EQ(scalar(*first, QStringLiteral("SELECT COUNT(*) FROM VELDA.CLAUSULA_IN WHERE CHAVE = 3")).toInt(), 1);
    EXPECT_EQ(scalar(*second, QStringLiteral("SELECT COUNT(*) FROM VELDA.CLAUSULA_IN")).toInt(), 0);
    execute(*first, QStringLiteral("DELETE VELDA.CLAUSULA_IN WHERE CHAVE = 3"));
    EXPECT_EQ(scalar(*first, QStringLiteral("SELECT COUNT(*) FROM VELDA.CLAUSULA_IN")).toInt(), 0);
}

// A second connection of a session reads as its session does without logging in again: the
// same user, the suite's tables only when the role is on, and an IN-list of its own.
TEST(EmbeddedSession, ASiblingConnectionHasTheSessionsUserAndRoleAndAnInListOfItsOwn) {
    TestDatabase database;
    addPlant(database);
    database.commit();
    for (const bool roleEnabled : {true, false}) {
        SCOPED_TRACE(roleEnabled ? "role on" : "role off");
        auto first = database.connect(roleEnabled);
        // The row goes in before the sibling is made, so a sibling that copied or shared the list
        // would show a count of 1 below.
        execute(*first, QStringLiteral("INSERT INTO VELDA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, 'UE')"));
        // siblingMaker returns a function, and the second pair of parentheses calls it to make the
        // connection.
        const std::unique_ptr<data::Connection> sibling = first->siblingMaker()();
        EXPECT_EQ(scalar(*sibling, QStringLiteral("SELECT USER FROM DUAL")).toString(), QStringLiteral("TESTER"));
        EXPECT_EQ(scalar(*sibling, QStringLiteral("SELECT COUNT(*) FROM VELDA.CLAUSULA_IN")).toInt(), 0);
        const QString lots = QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.LOTE_ABATE");
        // The sibling must follow the session both ways: with the role on it sees the one lot,
        // with the role off the query fails with a message naming the schema.
        if (roleEnabled)
            EXPECT_EQ(scalar(*sibling, lots).toInt(), 1);
        else
            EXPECT_TRUE(errorOf([&] { scalar(*sibling, lots); }).contains(QStringLiteral("VELDA_PEC")));
    }
}

TEST(EmbeddedRoutines, SuiteRoutinesKeepTheSessionsStateAndRecordTheirCalls) {
    TestDatabase database;
    addPlant(database);
    database.commit();
    auto connection = database.connect();
    // Before SET_EMPRESA has run in the session the company is null, not 0.
    EXPECT_TRUE(scalar(*connection, QStringLiteral("SELECT VELDA.PKG_VELDA.GET_EMPRESA FROM DUAL")).isNull());
    execute(*connection, QStringLiteral("BEGIN VELDA.SET_NLS_PARAMETERS; END;"));
    data::Query setCompany(*connection);
    setCompany.setSql({QStringLiteral("BEGIN VELDA.PKG_VELDA.SET_EMPRESA(:empresa); END;")});
    // The value is bound as a floating-point number, yet the call list below must show it as 7,
    // without a fraction.
    setCompany.paramByName(QStringLiteral("empresa")).setAsFloat(7);
    setCompany.execute();
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT VELDA.PKG_VELDA.GET_EMPRESA FROM DUAL")).toInt(), 7);
    // The list is in call order and starts with the role that connect enabled. GET_EMPRESA has run
    // twice by now and does not appear in it.
    EXPECT_EQ(r214::testing::embeddedSessionOf(*connection)->calls(),
              (QStringList{QStringLiteral("SET ROLE VELDA_USER"), QStringLiteral("VELDA.SET_NLS_PARAMETERS"),
                           QStringLiteral("VELDA.PKG_VELDA.SET_EMPRESA(7)")}));

    // LISTAGG serves here as a column alias and must not be taken for the function. Of companies
    // 1, 2 and 3 the filter leaves "1,2".
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT LISTAGG FROM (SELECT GROUP_CONCAT(CODIGO_EMPRESA) LISTAGG FROM "
                                                 "VELDA_FIS.EMPRESA WHERE VELDA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1)"))
                  .toString(),
              QStringLiteral("1,2"));
    // The package names are in lower case to show that they resolve in any case. Sequence 12 gives
    // "( 12 )", and the supplier's name follows without a blank because no literal in the
    // expression supplies one.
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT '( ' || L.SEQUENCIA || ' )' ||"
                                                 " velda_pec.pkg_lote_abate.nome_pecuarista_lote(L.ID_LOTE_ABATE) || ' - ' ||"
                                                 " velda_pec.pkg_lote_abate.propriedade_rural_lote(L.ID_LOTE_ABATE)"
                                                 " FROM VELDA_PEC.LOTE_ABATE L"))
                  .toString(),
              QStringLiteral("( 12 )JOÃO DA SILVA - FAZENDA BOA VISTA"));
    EXPECT_TRUE(errorOf([&] { scalar(*connection, QStringLiteral("SELECT VELDA.PKG_VELDA.UNKNOWN FROM DUAL")); })
                    .startsWith(QStringLiteral("ORA-00904")));
}

TEST(EmbeddedRoutines, OracleBuiltInsBehaveAsOraclesDo) {
    TestDatabase database;
    database.commit();
    auto connection = database.connect();
    struct Case {
        const char* expression;
        QVariant expected;
    };
    // Several rows differ from plain SQLite: NULL matches NULL in DECODE, NULL joins as empty
    // text, and LIKE respects case. DECODE compares 7.0 with 7 by value and gives null when
    // nothing matches and no default is given. HH is the 12-hour clock, so 19:05 becomes 07:05.
    // TO_CHAR writes 15 nines in full but 1000000000000000 as 1e+15. SYSDATE has 19 characters,
    // the length of "2026-12-15 07:05:09".
    const Case cases[] = {
        {"DECODE(0, 0, 'all', 'one')", QStringLiteral("all")},
        {"DECODE(7.0, 0, 'all', 7, 'seven', 'other')", QStringLiteral("seven")},
        {"DECODE(NULL, NULL, 'null matches null', 'no')", QStringLiteral("null matches null")},
        {"DECODE(3, 1, 'one')", QVariant()},
        {"TO_CHAR('2026-12-15 07:05:09', 'HH24:Mi:SS')", QStringLiteral("07:05:09")},
        {"TO_CHAR('2026-12-15 19:05:09', 'dd/mm/yyyy HH:MI')", QStringLiteral("15/12/2026 07:05")},
        {"TO_CHAR(12)", QStringLiteral("12")},
        {"TO_CHAR(-7.0)", QStringLiteral("-7")},
        {"TO_CHAR(2.5)", QStringLiteral("2.5")},
        {"TO_CHAR(999999999999999)", QStringLiteral("999999999999999")},
        {"TO_CHAR(1000000000000000)", QStringLiteral("1e+15")},
        {"TO_CHAR(NULL, 'HH24')", QVariant()},
        {"NVL(NULL, 'x')", QStringLiteral("x")},
        {"'a' || NULL || 'b'", QStringLiteral("ab")},
        {"CASE WHEN 'abc' LIKE 'A%' THEN 'insensitive' ELSE 'case-sensitive' END", QStringLiteral("case-sensitive")},
        {"USER", QStringLiteral("TESTER")},
        {"LENGTH(SYSDATE)", 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const QVariant value = scalar(*connection, QStringLiteral("SELECT %1 FROM DUAL").arg(QString::fromUtf8(c.expression)));
        // Null is checked separately because a null QVariant turns into an empty string, which
        // would hide a mix-up of null and empty text.
        EXPECT_EQ(value.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) {
            // Both sides are compared as text, so the expected number 19 matches whatever numeric
            // type the engine returns.
            EXPECT_EQ(value.toString(), c.expected.toString());
        }
    }
    // A format element that the engine does not accept must raise an error instead of ending up in
    // the output.
    EXPECT_TRUE(errorOf([&] { scalar(*connection, QStringLiteral("SELECT TO_CHAR(SYSDATE, 'Q') FROM DUAL")); })
                    .startsWith(QStringLiteral("ORA-01821")));

    // A statement reads a fixed model once for all its rows, and a model that changes from row to
    // row anew on each.
    data::Query rows(*connection);
    // The first column uses a fixed model, the second takes its model from the row. Reusing the
    // first row's model would turn the second row into "2027-01" instead of "02/01 07". The quoted
    // "-" in the model is copied literally. ORDER BY D puts the 2026 row first.
    rows.setSql({QStringLiteral("SELECT TO_CHAR(D, 'HH24:MI'), TO_CHAR(D, F) FROM ("
                                "SELECT '2026-12-15 07:05:09' D, 'YYYY\"-\"MM' F FROM DUAL UNION ALL "
                                "SELECT '2027-01-02 19:00:00', 'DD/MM HH12' FROM DUAL) ORDER BY D")});
    rows.open();
    // Asserted, so that the test stops here instead of reading rows that are not there.
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.value(0, 0).toString(), QStringLiteral("07:05"));
    EXPECT_EQ(rows.value(0, 1).toString(), QStringLiteral("2026-12"));
    EXPECT_EQ(rows.value(1, 0).toString(), QStringLiteral("19:00"));
    EXPECT_EQ(rows.value(1, 1).toString(), QStringLiteral("02/01 07"));
}

TEST(EmbeddedSession, EachOpenStartsAFreshSession) {
    TestDatabase database;
    database.commit();
    auto connection = database.connect();
    execute(*connection, QStringLiteral("INSERT INTO VELDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 15)"));
    connection->close();
    connection->open();
    // Even the SET ROLE entry from connect is gone, so the list belongs to one opening and not to
    // the connection object. The IN-list is still readable below, although no role has been
    // enabled since the reopening.
    EXPECT_TRUE(r214::testing::embeddedSessionOf(*connection)->calls().isEmpty());
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM VELDA.CLAUSULA_IN")).toInt(), 0);
}

// The suite's folder is data the library only reads: files in the usual rollback-journal mode get
// nothing beside them. What a writer has committed is read, also while a file in WAL mode still
// holds it in its -wal file, and a writer holding its lock makes the engine wait, then say so.
TEST(EmbeddedLogin, CommittedDataIsReadAndABusyDatabaseIsReportedAsBusy) {
    TestDatabase database;
    addPlant(database);
    database.commit();
    // Sorted names joined into one string make the two listings comparable and readable in a
    // failure message.
    const auto files = [&] { return QDir(database.folder()).entryList(QDir::Files, QDir::Name).join(u' ').toStdString(); };
    const std::string before = files();
    const QString lots = QStringLiteral("SELECT COUNT(*) FROM VELDA_PEC.LOTE_ABATE");
    {
        // The inner block closes the reader before the folder is listed again, so the comparison
        // shows what remains after a whole session.
        auto reader = database.connect();
        EXPECT_EQ(scalar(*reader, lots).toInt(), 1);
    }
    EXPECT_EQ(files(), before);

    // This connection opens before the writer takes its lock, so the wait falls on the query and
    // not on the login.
    auto connection = database.connect();
    // The writer opens the schema file directly, outside any session, which is why its INSERT
    // below names the table without a schema prefix.
    embedded::SqliteConnection writer(QDir(database.folder()).filePath(QStringLiteral("VELDA_PEC.sqlite")), false);
    // In rollback-journal mode an exclusive transaction also keeps other connections from reading.
    writer.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_EQ(errorOf([&] { scalar(*connection, lots); }),
              QStringLiteral("O banco de dados embutido está ocupado: outro programa o está alterando há mais de 5 segundos. "
                             "Tente de novo em instantes."));
    writer.exec(QStringLiteral("ROLLBACK"));
    // The same connection must work again once the lock is gone: the busy error may not leave it
    // unusable.
    EXPECT_EQ(scalar(*connection, lots).toInt(), 1);

    // Changing the journal mode needs the file free of other locks, so the ROLLBACK and the
    // finished query above have to come first.
    writer.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    writer.exec(QStringLiteral("INSERT INTO LOTE_ABATE VALUES (9, 13, '2026-12-15 00:00:00', 7, NULL)"));
    // This guards the meaning of the next check: had the commit already moved into the main file,
    // reading it would prove nothing about the -wal file. The writer stays open because closing
    // the last connection to a database normally folds its -wal file back in.
    ASSERT_GT(QFileInfo(QDir(database.folder()).filePath(QStringLiteral("VELDA_PEC.sqlite-wal"))).size(), 0)
        << "the commit is still in the -wal file";
    EXPECT_EQ(scalar(*connection, lots).toInt(), 2);
}

// Oracle adds NUMBER values exactly; so do the engine's sums, which the summaries' weights are.
TEST(EmbeddedRoutines, SumsAreExactAsOraclesAreAndOtherwiseAsSqlSums) {
    TestDatabase database;
    database.commit();
    auto connection = database.connect();
    struct Case {
        const char* name;
        const char* values;  // a VALUES list, or a SELECT giving column1
        const char* type;
        double sum;
    };
    // Adding 0.1 and 0.2 as doubles gives 0.30000000000000004, which is not the double 0.3. The
    // type follows the inputs: integers and nulls give an integer, one 2.0 makes the sum real, and
    // no value at all gives null. The last row adds 1 to the largest signed 64-bit integer, where
    // SQLite's own SUM reports an overflow.
    const Case cases[] = {
        {"tenths give the decimal", "VALUES (0.1), (0.2)", "real", 0.3},
        {"three weights to the decigram", "VALUES (270.1), (270.1), (270.1)", "real", 810.3},
        {"weighings added in the row first", "SELECT 200.1 + 73.0 AS column1 UNION ALL SELECT 0.1", "real", 273.2},
        {"whole numbers stay whole", "VALUES (1), (2), (NULL)", "integer", 3},
        {"a fraction makes the sum a fraction", "VALUES (1), (2.0)", "real", 3},
        {"numeric text counts by its value", "VALUES ('0.1'), (0.2)", "real", 0.3},
        {"only nulls give null", "VALUES (NULL), (NULL)", "null", 0},
        {"no rows give null", "SELECT 1 AS column1 WHERE 0", "null", 0},
        {"a whole sum past 64 bits becomes a double", "VALUES (9223372036854775807), (1)", "real", 9223372036854775808.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data::Query sum(*connection);
        sum.setSql({QStringLiteral("SELECT typeof(SUM(column1)), SUM(column1) FROM (%1)").arg(QLatin1String(c.values))});
        sum.open();
        EXPECT_EQ(sum.value(0, 0).toString(), QLatin1String(c.type));
        // The string_view makes this compare characters; two const char pointers would be compared
        // by address.
        EXPECT_EQ(sum.value(0, 1).isNull(), c.type == std::string_view("null"));
        // EXPECT_EQ allows doubles no tolerance, which is the point here: a sum off by the last
        // bit fails.
        EXPECT_EQ(sum.value(0, 1).toDouble(), c.sum);
    }

    // As a window function the sum moves with its frame.
    data::Query window(*connection);
    // The frame holds the current row and the one before it, so values must also leave the sum
    // again. Over NULL, 0.1, 0.2, 0.3 the frames give null, 0.1, 0.1 + 0.2 = 0.3 and 0.2 + 0.3 =
    // 0.5; at the last row 0.1 has dropped out.
    window.setSql({QStringLiteral("SELECT SUM(column1) OVER (ORDER BY column1 ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
                                  "FROM (VALUES (0.1), (0.2), (0.3), (NULL)) ORDER BY column1 NULLS FIRST")});
    window.open();
    ASSERT_EQ(window.recordCount(), 4);
    EXPECT_TRUE(window.value(0, 0).isNull());
    EXPECT_EQ(window.value(1, 0).toDouble(), 0.1);
    EXPECT_EQ(window.value(2, 0).toDouble(), 0.3);
    EXPECT_EQ(window.value(3, 0).toDouble(), 0.5);
}
