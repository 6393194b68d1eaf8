#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace r214::data {

// One lexer serves parameter parsing and the dialect translation, so both agree on what is a
// comment, a string or a quoted identifier. White space and comments are tokens too: joining the
// texts of all tokens gives back the input, so a rewriter changes only the tokens it means to.
enum class TokenKind {
    Whitespace,
    LineComment,       // -- to the end of the line
    BlockComment,      // /* ... */
    String,            // '...' with '' as an escaped quote
    QuotedIdentifier,  // "..." with "" as an escaped quote
    Identifier,
    Number,
    Parameter,         // :name
    Operator,
    Unterminated,      // a string, identifier or comment that runs off the end of the input
};

struct Token {
    TokenKind kind;
    QString text;

    bool isSignificant() const;
    // Case-blind comparison for identifiers and operators.
    bool is(QStringView word) const;
    // The name of a :name parameter, without the colon.
    QString parameterName() const { return text.mid(1); }
};

// Length of the token that starts sql, and its kind. sql must not be empty.
int tokenLength(QStringView sql, TokenKind& kind);

std::vector<Token> tokenize(const QString& sql);

QString joinTokens(const std::vector<Token>& tokens);

}  // namespace r214::data
