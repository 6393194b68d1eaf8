/*
 * Cuts SQL text into tokens without dropping a character, so joining the tokens of a text gives
 * that text back. The tokenizing loop measures the token at the front of the remaining text,
 * copies it and moves past it. Blanks and comments are tokens too, which a reader can skip by
 * asking whether a token is significant.
 */
#include "data/sql_lexer.h"

namespace r214::data {

namespace {

bool isIdentifierStart(QChar c) { return c.isLetter() || c == u'_'; }

bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// A quoted run where a doubled quote stands for one quote character.
int quotedLength(QStringView sql, QChar quote, bool& terminated) {
    int i = 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // A doubled quote is stepped over as a pair, so 'it''s' is one run of 7 characters.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            terminated = true;
            return i + 1;
        }
        ++i;
    }
    terminated = false;
    return int(sql.size());
}

int numberLength(QStringView sql) {
    int i = 0;
    auto digits = [&] {
        while (i < sql.size() && sql[i].isDigit()) ++i;
    };
    digits();
    if (i < sql.size() && sql[i] == u'.') {
        ++i;
        digits();
    }
    if (i < sql.size() && (sql[i] == u'e' || sql[i] == u'E')) {
        // An exponent counts only with a digit after it; otherwise the position goes back to the
        // mark, so 12em gives the number 12 and the identifier em.
        int mark = i++;
        if (i < sql.size() && (sql[i] == u'+' || sql[i] == u'-')) ++i;
        if (i < sql.size() && sql[i].isDigit())
            digits();
        else
            i = mark;
    }
    return i;
}

}  // namespace

bool Token::isSignificant() const {
    return kind != TokenKind::Whitespace && kind != TokenKind::LineComment &&
           kind != TokenKind::BlockComment;
}

bool Token::is(QStringView word) const {
    // Strings and quoted identifiers never match, so a quoted "select" is not taken for the
    // keyword.
    return (kind == TokenKind::Identifier || kind == TokenKind::Operator) &&
           text.compare(word, Qt::CaseInsensitive) == 0;
}

// Needs a non-empty text, as it reads the first character at once; returns at least 1 and sets
// kind on every path, which keeps tokenize() moving.
int tokenLength(QStringView sql, TokenKind& kind) {
    const QChar c = sql[0];
    const QChar next = sql.size() > 1 ? sql[1] : QChar();
    if (c.isSpace()) {
        int i = 1;
        while (i < sql.size() && sql[i].isSpace()) ++i;
        kind = TokenKind::Whitespace;
        return i;
    }
    if (c == u'-' && next == u'-') {
        int end = int(sql.indexOf(u'\n'));
        kind = TokenKind::LineComment;
        // The line break stays out of the comment and starts the next whitespace token.
        return end < 0 ? int(sql.size()) : end;
    }
    if (c == u'/' && next == u'*') {
        int end = int(sql.indexOf(u"*/", 2));
        kind = end < 0 ? TokenKind::Unterminated : TokenKind::BlockComment;
        return end < 0 ? int(sql.size()) : end + 2;
    }
    if (c == u'\'' || c == u'"') {
        bool terminated = false;
        int length = quotedLength(sql, c, terminated);
        kind = !terminated      ? TokenKind::Unterminated
               : c == u'\''     ? TokenKind::String
                                : TokenKind::QuotedIdentifier;
        return length;
    }
    if (isIdentifierStart(c)) {
        int i = 1;
        while (i < sql.size() && isIdentifierPart(sql[i])) ++i;
        kind = TokenKind::Identifier;
        return i;
    }
    if (c.isDigit() || (c == u'.' && next.isDigit())) {
        kind = TokenKind::Number;
        return numberLength(sql);
    }
    // A colon without a name after it falls through to the operators, where := is matched whole.
    if (c == u':' && isIdentifierStart(next)) {
        int i = 2;
        while (i < sql.size() && isIdentifierPart(sql[i])) ++i;
        kind = TokenKind::Parameter;
        return i;
    }
    kind = TokenKind::Operator;
    static const QStringView twoCharacterOperators[] = {u"||", u"<=", u">=", u"<>", u"!=", u":="};
    for (QStringView op : twoCharacterOperators)
        if (sql.startsWith(op)) return 2;
    return 1;
}

std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> tokens;
    QStringView rest(sql);
    while (!rest.isEmpty()) {
        TokenKind kind;
        int length = tokenLength(rest, kind);
        tokens.push_back({kind, rest.left(length).toString()});
        rest = rest.mid(length);
    }
    return tokens;
}

QString joinTokens(const std::vector<Token>& tokens) {
    QString sql;
    for (const Token& token : tokens) sql += token.text;
    return sql;
}

}  // namespace r214::data
