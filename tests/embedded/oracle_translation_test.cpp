/*
 * Checks translateOracleSql, which turns Oracle statements into the embedded engine's SQL, and
 * parseSetRole, which takes a SET ROLE statement apart. An accepted statement is compared with the
 * whole expected text, so blanks and letter case count as much as the words. A refused one must
 * throw r214::data::Error with a message that begins as the database's own would. Another test
 * feeds the translator texts nested 100000 deep. The tests share no state and need no database,
 * since both functions work on text alone.
 */
#include "data/error.h"
#include "embedded/oracle_translation.h"

#include <gtest/gtest.h>

using namespace r214::embedded;

// Text outside the rewritten forms must come back unchanged, so several cases expect their own
// input as the result. They guard against a rule reaching too far, such as taking a table with a
// column list for a call.
TEST(OracleTranslation, RewritesOnlyTheOracleFormsTheStatementsUse) {
    struct Case {
        const char* name;
        const char* oracle;
        const char* engine;
    };
    // In a routine name each dot becomes two underscores and the letters become capitals, so
    // velda.pkg_velda.Get_Empresa gives VELDA__PKG_VELDA__GET_EMPRESA(). Table and column names
    // keep their dots. Both operands of || are wrapped in IFNULL(x, '') because the engine's ||
    // gives null as soon as one side is null, while Oracle reads null as an empty text there.
    const Case cases[] = {
        {"package function without parentheses", "WHERE CODIGO_EMPRESA = VELDA.PKG_VELDA.GET_EMPRESA",
         "WHERE CODIGO_EMPRESA = VELDA__PKG_VELDA__GET_EMPRESA()"},
        {"routine names are case-blind", "velda.pkg_velda.Get_Empresa", "VELDA__PKG_VELDA__GET_EMPRESA()"},
        {"schema function with an argument", "VELDA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1",
         "VELDA__PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"},
        {"procedure block", "BEGIN VELDA.PKG_VELDA.SET_EMPRESA(:empresa); END;",
         "SELECT VELDA__PKG_VELDA__SET_EMPRESA(:empresa)"},
        {"procedure block without arguments", "BEGIN\n  VELDA.SET_NLS_PARAMETERS;\nEND;", "SELECT VELDA__SET_NLS_PARAMETERS()"},
        {"DELETE without FROM", "DELETE VELDA.CLAUSULA_IN WHERE CHAVE = :Chave",
         "DELETE FROM VELDA.CLAUSULA_IN WHERE CHAVE = :Chave"},
        {"a table with a column list is no call", "INSERT INTO VELDA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES (1, 2)",
         "INSERT INTO VELDA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES (1, 2)"},
        {"DELETE FROM stays", "DELETE FROM VELDA.CLAUSULA_IN", "DELETE FROM VELDA.CLAUSULA_IN"},
        {"SYSDATE, USER and NVL", "SELECT SYSDATE \"Data\", user, NVL(A, 0) FROM DUAL",
         "SELECT ORA_SYSDATE() \"Data\", ORA_USER(), IFNULL(A, 0) FROM DUAL"},
        {"tables and columns stay", "SELECT L.SEQUENCIA FROM VELDA_PEC.LOTE_ABATE L",
         "SELECT L.SEQUENCIA FROM VELDA_PEC.LOTE_ABATE L"},
        {"comments, strings and quoted identifiers stay",
         "SELECT /* NVL(:x) VELDA.X.Y */ 'SYSDATE || USER', \"USER\" FROM DUAL -- DELETE T",
         "SELECT /* NVL(:x) VELDA.X.Y */ 'SYSDATE || USER', \"USER\" FROM DUAL -- DELETE T"},
        {"concatenation treats null as empty", "'( ' || L.SEQUENCIA || ' )'",
         "IFNULL('( ', '') || IFNULL(L.SEQUENCIA, '') || IFNULL(' )', '')"},
        {"concatenated calls and brackets", "NVL(A, B) || (C || D)",
         "IFNULL(IFNULL(A, B), '') || IFNULL((IFNULL(C, '') || IFNULL(D, '')), '')"},
        {"concatenated CASE", "CASE WHEN A = 1 THEN 'x' END || B",
         "IFNULL(CASE WHEN A = 1 THEN 'x' END, '') || IFNULL(B, '')"},
        {"lot routine expands into a sub-query bound to its argument",
         "velda_pec.pkg_lote_abate.nome_pecuarista_lote(L.ID_LOTE_ABATE)",
         "(SELECT PECUARISTA__R.NOME FROM VELDA_PEC.LOTE_ABATE LOTE__R"
         " JOIN VELDA_PEC.ORDEM_COMPRA_GADO ORDEM__R ON ORDEM__R.ID_ORDEM_COMPRA_GADO = LOTE__R.ID_ORDEM_COMPRA_GADO"
         " JOIN VELDA_PEC.PECUARISTA PECUARISTA__R ON PECUARISTA__R.ID_PECUARISTA = ORDEM__R.ID_PECUARISTA"
         " WHERE LOTE__R.ID_LOTE_ABATE = (L.ID_LOTE_ABATE))"},
        {"a comma inside the argument of a one-argument routine is no second argument",
         "velda_pec.pkg_lote_abate.nome_pecuarista_lote(NVL(L.ID, 0))",
         "(SELECT PECUARISTA__R.NOME FROM VELDA_PEC.LOTE_ABATE LOTE__R"
         " JOIN VELDA_PEC.ORDEM_COMPRA_GADO ORDEM__R ON ORDEM__R.ID_ORDEM_COMPRA_GADO = LOTE__R.ID_ORDEM_COMPRA_GADO"
         " JOIN VELDA_PEC.PECUARISTA PECUARISTA__R ON PECUARISTA__R.ID_PECUARISTA = ORDEM__R.ID_PECUARISTA"
         " WHERE LOTE__R.ID_LOTE_ABATE = (IFNULL(L.ID, 0)))"},
        {"signed operand of ||", "A || - 1", "IFNULL(A, '') || IFNULL(- 1, '')"},
    };
    for (const Case& c : cases) {
        // All cases fail on the same line below, so the trace is what tells them apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translateOracleSql(QString::fromUtf8(c.oracle)), QString::fromUtf8(c.engine));
    }
}

// A case with a bare code such as ORA-00904 leaves the wording free; a longer start also fixes the
// wording or the name quoted in it.
TEST(OracleTranslation, RefusesWhatItCannotRunWithTheDatabasesKindOfMessage) {
    struct Case {
        const char* sql;
        const char* messageStart;
    };
    // The code depends on how a name is used as well as on whether it is known. GET_EMPRESA is
    // accepted as a value in the test above, but as a statement of its own it gives PLS-00221,
    // whereas an unknown name there gives PLS-00201. The one-argument lot routine gives PLS-00306
    // for two arguments, for empty parentheses and for none. A sign needs an operand after it: "A
    // || - 1" translates, "A || -" does not.
    const Case cases[] = {
        {"SELECT VELDA.PKG_VELDA.NO_SUCH FROM DUAL", "ORA-00904: \"VELDA.PKG_VELDA.NO_SUCH\": identificador inválido"},
        {"SELECT VELDA.NO_SUCH(1) FROM DUAL", "ORA-00904"},
        {"BEGIN VELDA.NO_SUCH; END;", "PLS-00201: o identificador 'VELDA.NO_SUCH' deve ser declarado"},
        {"BEGIN VELDA.PKG_VELDA.GET_EMPRESA; END;", "PLS-00221"},
        {"BEGIN X := 1; END;", "ORA-06550"},
        {"BEGIN VELDA.SET_NLS_PARAMETERS; VELDA.SET_NLS_PARAMETERS; END;", "ORA-06550"},
        {"SELECT 'open FROM DUAL", "ORA-01756"},
        {"SELECT 1 /* open", "ORA-01742"},
        {"SELECT velda_pec.pkg_lote_abate.nome_pecuarista_lote(1, 2) FROM DUAL", "PLS-00306"},
        {"SELECT velda_pec.pkg_lote_abate.nome_pecuarista_lote() FROM DUAL", "PLS-00306"},
        {"SELECT velda_pec.pkg_lote_abate.nome_pecuarista_lote FROM DUAL", "PLS-00306"},
        {"SELECT A || - FROM DUAL", "ORA-00936: expressão não encontrada"},
        {"SELECT A || -", "ORA-00936"},
        {"SELECT A || + - +", "ORA-00936"},
        {"SELECT A ||", "ORA-00936"},
        {"|| A", "ORA-00936"},
        {"SELECT A || || B FROM DUAL", "ORA-00936"},
        {"SELECT (A || ) FROM DUAL", "ORA-00936"},
        {"SELECT ( || A) FROM DUAL", "ORA-00936"},
        {"SELECT A, || B FROM DUAL", "ORA-00936"},
        {"SELECT (A || (B FROM DUAL", "ORA-00907: parêntese direito não encontrado"},
        {"SELECT VELDA.PERMISSAO_EMPRESA(1 FROM DUAL", "ORA-00907"},
        {"SELECT A || B) FROM DUAL", "ORA-00933: comando SQL não encerrado adequadamente"},
        {"BEGIN VELDA.PKG_VELDA.SET_EMPRESA(1; END;", "ORA-00907"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // EXPECT_THROW would check only the type; catching the error here lets the message be read
        // too.
        try {
            translateOracleSql(QString::fromUtf8(c.sql));
            // Reached only when nothing was thrown, so a text that translates fails its case.
            ADD_FAILURE() << "translated";
        } catch (const r214::data::Error& error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.messageStart))) << error.what();
        }
    }
}

// The text decides how deep the nesting goes, so none of it may reach the machine's stack or make
// the work grow faster than the text.
TEST(OracleTranslation, DeepNestingTranslatesWithoutRecursion) {
    // One stack frame for each level would exhaust an ordinary stack at this depth.
    constexpr int depth = 100000;

    const QString calls = QStringLiteral("VELDA.PERMISSAO_EMPRESA(").repeated(depth) + u'1' + QString(depth, u')');
    const QString engineCalls = QStringLiteral("VELDA__PERMISSAO_EMPRESA(").repeated(depth) + u'1' + QString(depth, u')');
    // With a depth of 2 this is A || (A || (A)). Each || wraps its two operands, which makes four
    // IFNULL( in the result, hence the count of 2 * depth below.
    const QString concatenation = QStringLiteral("A || (").repeated(depth) + u'A' + QString(depth, u')');
    EXPECT_EQ(translateOracleSql(calls), engineCalls);
    const QString translated = translateOracleSql(concatenation);
    EXPECT_TRUE(translated.startsWith(QStringLiteral("IFNULL(A, '') || IFNULL((IFNULL(A, '') || IFNULL((")));
    EXPECT_EQ(translated.count(QStringLiteral("IFNULL(")), 2 * depth);

    // These are 600000 signs in a row. Followed by 1 they belong to one operand; with nothing
    // after them the operand is missing and the text is refused, which can only be known at the
    // end of the run.
    const QString signs = QStringLiteral("SELECT A || ") + QStringLiteral("+-").repeated(3 * depth);
    EXPECT_TRUE(translateOracleSql(signs + QStringLiteral("1 FROM DUAL")).startsWith(QStringLiteral("SELECT IFNULL(A, '') || IFNULL(+-+-")));
    EXPECT_THROW(translateOracleSql(signs), r214::data::Error);

    // Every bracket stays open and the last one is empty as well, so only the type of the error is
    // checked, not which of the two faults is reported.
    const QString unclosed = QStringLiteral("A || (").repeated(depth);
    EXPECT_THROW(translateOracleSql(unclosed), r214::data::Error);
}

TEST(OracleTranslation, ReadsTheRoleStatement) {
    // The role comes back in capitals. Inside a quoted password a doubled quote stands for one, so
    // "1AB""C" is read as 1AB"C, and the closing semicolon belongs to neither.
    const auto quoted = parseSetRole(QStringLiteral("SET ROLE velda_user IDENTIFIED BY \"1AB\"\"C\";"));
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->role, QStringLiteral("VELDA_USER"));
    EXPECT_EQ(quoted->password, QStringLiteral("1AB\"C"));
    // Keywords may be in small letters, and a password without quotes keeps its case, unlike the
    // role.
    const auto plain = parseSetRole(QStringLiteral("set role VELDA_USER identified by Abc123"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->password, QStringLiteral("Abc123"));
    // A role without a password is still a role statement: the result is present and its password
    // is empty.
    EXPECT_TRUE(parseSetRole(QStringLiteral("SET ROLE VELDA_USER"))->password.isEmpty());
    // A statement of another kind gives no result and no error, so a caller can try it on whatever
    // comes in.
    EXPECT_FALSE(parseSetRole(QStringLiteral("SELECT 1 FROM DUAL")));
}
