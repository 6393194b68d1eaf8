/*
 * Tables of SQL text run through tokenize, joinTokens and toPositional, and the results are
 * compared with expected values. The two token tests complement each other: one checks kind and
 * text of the significant tokens, the other joins the full token list and so also covers what the
 * first one filters out. The parameter test checks how named parameters become question marks plus
 * a list of indexes into the names. The loops attach the row's name or SQL to a failure, since
 * many rows share one assertion.
 */
#include "data/sql_lexer.h"
#include "data/statement_parameters.h"

#include <gtest/gtest.h>

using namespace r214::data;

namespace {

// The literals are UTF-8 and become QStrings inside the test loop. `significant` lists the
// expected tokens in source order, without the comments and blanks of `sql`.
struct LexerCase {
    const char* name;
    const char* sql;
    std::vector<std::pair<TokenKind, const char*>> significant;
};

// Keeps the order of tokenize and returns plain pairs, so that a whole statement can be compared
// in one assertion.
std::vector<std::pair<TokenKind, QString>> significantTokens(const QString& sql) {
    std::vector<std::pair<TokenKind, QString>> result;
    for (const Token& token : tokenize(sql))
        if (token.isSignificant()) result.emplace_back(token.kind, token.text);
    return result;
}

}  // namespace

TEST(SqlLexer, SplitsStatementsIntoTheTokensTheRewritersRelyOn) {
    // Keywords such as SELECT are expected as plain Identifier tokens. Two rows turn on what
    // follows a character: "7e" has no digit after the e, so it gives the number 7 and the
    // identifier e, and a colon with a blank after it is an operator, while ":=" stays one token.
    // Text left open by a quote or a comment start becomes one Unterminated token up to the end of
    // the input.
    const LexerCase cases[] = {
        {"comment holding a parameter and NVL(", "SELECT 1 /* :x NVL( */ FROM DUAL",
         {{TokenKind::Identifier, "SELECT"}, {TokenKind::Number, "1"}, {TokenKind::Identifier, "FROM"},
          {TokenKind::Identifier, "DUAL"}}},
        {"line comment to the end of the line", "A -- :x 'b\nB",
         {{TokenKind::Identifier, "A"}, {TokenKind::Identifier, "B"}}},
        {"string holding keywords and a doubled quote", "WHERE X = 'it''s SELECT :p FROM'",
         {{TokenKind::Identifier, "WHERE"}, {TokenKind::Identifier, "X"}, {TokenKind::Operator, "="},
          {TokenKind::String, "'it''s SELECT :p FROM'"}}},
        {"quoted identifier with a doubled quote", "SELECT 1 \"Descri\"\"ção\"",
         {{TokenKind::Identifier, "SELECT"}, {TokenKind::Number, "1"},
          {TokenKind::QuotedIdentifier, "\"Descri\"\"ção\""}}},
        {"parameters, dotted names and two-character operators", "NVL(:a,0)||L.X<>:B_2",
         {{TokenKind::Identifier, "NVL"}, {TokenKind::Operator, "("}, {TokenKind::Parameter, ":a"},
          {TokenKind::Operator, ","}, {TokenKind::Number, "0"}, {TokenKind::Operator, ")"},
          {TokenKind::Operator, "||"}, {TokenKind::Identifier, "L"}, {TokenKind::Operator, "."},
          {TokenKind::Identifier, "X"}, {TokenKind::Operator, "<>"}, {TokenKind::Parameter, ":B_2"}}},
        {"numbers with fraction and exponent", "1.5 .25 2e3 7e",
         {{TokenKind::Number, "1.5"}, {TokenKind::Number, ".25"}, {TokenKind::Number, "2e3"},
          {TokenKind::Number, "7"}, {TokenKind::Identifier, "e"}}},
        {"Oracle identifier characters and accents", "PRG#8460 Ação$1",
         {{TokenKind::Identifier, "PRG#8460"}, {TokenKind::Identifier, "Ação$1"}}},
        {"unterminated string", "SELECT 'abc", {{TokenKind::Identifier, "SELECT"}, {TokenKind::Unterminated, "'abc"}}},
        {"unterminated comment", "SELECT /* abc", {{TokenKind::Identifier, "SELECT"}, {TokenKind::Unterminated, "/* abc"}}},
        {"a colon that starts no name", "a : b := c",
         {{TokenKind::Identifier, "a"}, {TokenKind::Operator, ":"}, {TokenKind::Identifier, "b"},
          {TokenKind::Operator, ":="}, {TokenKind::Identifier, "c"}}},
    };
    for (const LexerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<TokenKind, QString>> expected;
        // The accented rows need the UTF-8 decoding on both sides: read byte by byte as Latin-1,
        // "ç" would become two characters.
        for (const auto& [kind, text] : c.significant) expected.emplace_back(kind, QString::fromUtf8(text));
        // Comparing vectors also checks length and order, so an additional, missing or swapped
        // token fails the row.
        EXPECT_EQ(significantTokens(QString::fromUtf8(c.sql)), expected);
    }
}

TEST(SqlLexer, JoiningTheTokensGivesBackTheInput) {
    // The inputs hold what a lexer could easily drop or normalise: a CRLF, a blank before a line
    // break, doubled quotes, a literal left open, and the empty text, which must come back empty.
    const char* statements[] = {
        "SELECT /*PRG# 8460*/ * FROM (SELECT 1 FROM DUAL)\r\n-- end",
        "INSERT INTO VELDA.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )",
        "'unterminated",
        "\"Descrição\" ||' x '' y'|| /* c */",
        "",
    };
    for (const char* sql : statements) {
        const QString text = QString::fromUtf8(sql);
        EXPECT_EQ(joinTokens(tokenize(text)), text) << sql;
    }
}

TEST(StatementParameters, FindsNamesOutsideCommentsAndLiteralsAndSharesRepeatedOnes) {
    // `positions` has one entry for each question mark that replaced a parameter, and the entry is
    // an index into `names`. Two uses of :SEQUENCIA therefore give one name and the positions 0,
    // 0.
    struct Case {
        const char* sql;
        QStringList names;
        const char* positional;
        std::vector<int> positions;
    };
    // Names match without regard to case and keep their first spelling: :Chave and :chave share
    // index 0 under "Chave". A colon inside a comment, a string or a quoted identifier stays as it
    // is.
    const Case cases[] = {
        {"DECODE(:SEQUENCIA,0,L.SEQUENCIA,:SEQUENCIA)", {"SEQUENCIA"}, "DECODE(?,0,L.SEQUENCIA,?)", {0, 0}},
        {"WHERE A = :Chave AND B = :chave", {"Chave"}, "WHERE A = ? AND B = ?", {0, 0}},
        {"/* Clausula WHERE :x */ WHERE X = :y -- :z", {"y"}, "/* Clausula WHERE :x */ WHERE X = ? -- :z", {0}},
        {"SELECT ':a', \":b\" FROM T WHERE C = :c", {"c"}, "SELECT ':a', \":b\" FROM T WHERE C = ?", {0}},
        {"VALUES ( :CHAVE , :DADOS )", {"CHAVE", "DADOS"}, "VALUES ( ? , ? )", {0, 1}},
        {"SELECT 1 FROM DUAL", {}, "SELECT 1 FROM DUAL", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const PositionalStatement statement = toPositional(QString::fromUtf8(c.sql));
        EXPECT_EQ(statement.names, c.names);
        EXPECT_EQ(statement.sql, QString::fromUtf8(c.positional));
        EXPECT_EQ(statement.positions, c.positions);
    }
    // The callback picks the marker by parameter name. Its comparison is case-sensitive, yet :DIA
    // must also give TO_DATE(?), so the callback has to be handed the first spelling, "Dia", for
    // the later use too.
    const PositionalStatement marked = toPositional(QStringLiteral("WHERE D = :Dia AND N = :n OR :DIA IS NULL"), [](const QString& name) {
        return name == u"Dia" ? QStringLiteral("TO_DATE(?)") : QStringLiteral("?");
    });
    EXPECT_EQ(marked.sql, QStringLiteral("WHERE D = TO_DATE(?) AND N = ? OR TO_DATE(?) IS NULL"));
    EXPECT_EQ(marked.positions, (std::vector<int>{0, 1, 0}));
}
