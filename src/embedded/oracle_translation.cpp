#include "embedded/oracle_translation.h"

#include "data/database_error.h"
#include "data/sql_lexer.h"
#include "embedded/suite_routines.h"

#include <set>
#include <vector>

namespace r214::embedded {

using data::DatabaseError;
using data::Token;
using data::TokenKind;
using Tokens = std::vector<Token>;

namespace {

int nextSignificant(const Tokens& tokens, int from) {
    int i = std::max(from, 0);
    while (i < int(tokens.size()) && !tokens[size_t(i)].isSignificant()) ++i;
    return i;
}

int previousSignificant(const Tokens& tokens, int from) {
    int i = std::min(from, int(tokens.size()) - 1);
    while (i >= 0 && !tokens[size_t(i)].isSignificant()) --i;
    return i;
}

bool isAt(const Tokens& tokens, int index, QStringView word) {
    return index >= 0 && index < int(tokens.size()) && tokens[size_t(index)].is(word);
}

// Index of the token closing the bracket pair that opens at `open`, or -1.
int matchingClose(const Tokens& tokens, int open, QStringView opening, QStringView closing) {
    int depth = 0;
    for (int i = open; i < int(tokens.size()); ++i) {
        if (tokens[size_t(i)].is(opening)) ++depth;
        if (tokens[size_t(i)].is(closing) && --depth == 0) return i;
    }
    return -1;
}

int matchingOpen(const Tokens& tokens, int close, QStringView opening, QStringView closing) {
    int depth = 0;
    for (int i = close; i >= 0; --i) {
        if (tokens[size_t(i)].is(closing)) ++depth;
        if (tokens[size_t(i)].is(opening) && --depth == 0) return i;
    }
    return -1;
}

QString joined(const Tokens& tokens, int from, int to) {
    QString text;
    for (int i = from; i <= to; ++i) text += tokens[size_t(i)].text;
    return text;
}

// A dotted name: identifier (. identifier)*, from its first to its last token.
struct DottedName {
    QString name;
    int last;
    int parts;
};

DottedName readDottedName(const Tokens& tokens, int first) {
    DottedName dotted{tokens[size_t(first)].text, first, 1};
    for (;;) {
        const int dot = nextSignificant(tokens, dotted.last + 1);
        if (!isAt(tokens, dot, u".")) break;
        const int part = nextSignificant(tokens, dot + 1);
        if (part >= int(tokens.size()) || tokens[size_t(part)].kind != TokenKind::Identifier) break;
        dotted.name += u'.' + tokens[size_t(part)].text;
        dotted.last = part;
        ++dotted.parts;
    }
    return dotted;
}

QString rewriteNames(const Tokens& tokens, int from, int to);

// A routine call at `first`; returns the engine's text and sets `last` to the call's last token.
QString rewriteRoutine(const SuiteRoutine& routine, const Tokens& tokens, const DottedName& dotted, int& last) {
    const int open = nextSignificant(tokens, dotted.last + 1);
    const bool hasArguments = isAt(tokens, open, u"(");
    const int close = hasArguments ? matchingClose(tokens, open, u"(", u")") : -1;
    if (hasArguments && close < 0) throw DatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"));
    last = hasArguments ? close : dotted.last;
    const QString arguments = hasArguments ? rewriteNames(tokens, open + 1, close - 1) : QString();
    if (routine.expansion) {
        if (arguments.trimmed().isEmpty() || arguments.contains(u','))
            throw DatabaseError(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                                    .arg(dotted.name.toUpper()));
        return QString::fromLatin1(routine.expansion).replace(QStringLiteral("$1"), arguments);
    }
    return QString::fromLatin1(routine.engineFunction) + u'(' + arguments + u')';
}

QString rewriteNames(const Tokens& tokens, int from, int to) {
    QString out;
    for (int i = from; i <= to; ++i) {
        const Token& token = tokens[size_t(i)];
        const bool afterDot = isAt(tokens, previousSignificant(tokens, i - 1), u".");
        if (token.kind != TokenKind::Identifier || afterDot) {
            out += token.text;
            continue;
        }
        const DottedName dotted = readDottedName(tokens, i);
        // INSERT INTO schema.table (columns ...) names a table, not a call.
        const bool called = isAt(tokens, nextSignificant(tokens, dotted.last + 1), u"(") &&
                            !isAt(tokens, previousSignificant(tokens, i - 1), u"INTO");
        if (dotted.parts >= 3 || (dotted.parts == 2 && called)) {
            const SuiteRoutine* routine = findSuiteRoutine(dotted.name);
            if (!routine)
                throw DatabaseError(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(dotted.name.toUpper()));
            out += rewriteRoutine(*routine, tokens, dotted, i);
            continue;
        }
        if (dotted.parts == 1 && token.is(u"NVL") && called)
            out += QStringLiteral("IFNULL");
        else if (dotted.parts == 1 && token.is(u"SYSDATE"))
            out += QStringLiteral("ORA_SYSDATE()");
        else if (dotted.parts == 1 && token.is(u"USER") && !called)
            out += QStringLiteral("ORA_USER()");
        else
            out += joined(tokens, i, dotted.last);
        i = dotted.last;
    }
    return out;
}

// Words that may stand before a parenthesis without being a function name.
bool isKeyword(const Token& token) {
    static const QStringView keywords[] = {
        u"AND", u"AS", u"BETWEEN", u"BY", u"CASE", u"ELSE", u"EXISTS", u"FROM", u"HAVING", u"IN", u"IS",
        u"JOIN", u"LIKE", u"NOT", u"ON", u"OR", u"SELECT", u"THEN", u"UNION", u"WHEN", u"WHERE"};
    for (QStringView keyword : keywords)
        if (token.is(keyword)) return true;
    return false;
}

// The first token of the operand that ends at `last`.
int operandStart(const Tokens& tokens, int last) {
    const Token& token = tokens[size_t(last)];
    if (token.is(u")")) {
        const int open = matchingOpen(tokens, last, u"(", u")");
        if (open < 0) return last;
        const int name = previousSignificant(tokens, open - 1);
        if (name >= 0 && tokens[size_t(name)].kind == TokenKind::Identifier && !isKeyword(tokens[size_t(name)]))
            return name;
        return open;
    }
    if (token.is(u"END")) {
        const int start = matchingOpen(tokens, last, u"CASE", u"END");
        return start < 0 ? last : start;
    }
    int start = last;
    while (isAt(tokens, previousSignificant(tokens, start - 1), u".")) {
        const int part = previousSignificant(tokens, previousSignificant(tokens, start - 1) - 1);
        if (part < 0) break;
        start = part;
    }
    return start;
}

// The last token of the operand that starts at `first`.
int operandEnd(const Tokens& tokens, int first) {
    const Token& token = tokens[size_t(first)];
    if (token.is(u"+") || token.is(u"-")) return operandEnd(tokens, nextSignificant(tokens, first + 1));
    if (token.is(u"(")) {
        const int close = matchingClose(tokens, first, u"(", u")");
        return close < 0 ? first : close;
    }
    if (token.is(u"CASE")) {
        const int end = matchingClose(tokens, first, u"CASE", u"END");
        return end < 0 ? first : end;
    }
    int last = first;
    if (token.kind == TokenKind::Identifier || token.kind == TokenKind::QuotedIdentifier) {
        while (isAt(tokens, nextSignificant(tokens, last + 1), u".")) {
            const int part = nextSignificant(tokens, nextSignificant(tokens, last + 1) + 1);
            if (part >= int(tokens.size())) break;
            last = part;
        }
        const int open = nextSignificant(tokens, last + 1);
        if (isAt(tokens, open, u"(")) {
            const int close = matchingClose(tokens, open, u"(", u")");
            if (close >= 0) last = close;
        }
    }
    return last;
}

// Oracle concatenates a null as empty text, the engine's || gives null: each operand of ||
// becomes IFNULL(operand, '').
QString nullSafeConcatenation(const QString& sql) {
    const Tokens tokens = data::tokenize(sql);
    std::set<std::pair<int, int>> operands;
    for (int i = 0; i < int(tokens.size()); ++i) {
        if (!tokens[size_t(i)].is(u"||")) continue;
        const int left = previousSignificant(tokens, i - 1);
        const int right = nextSignificant(tokens, i + 1);
        if (left < 0 || right >= int(tokens.size())) throw DatabaseError(QStringLiteral("ORA-00936: missing expression"));
        operands.insert({operandStart(tokens, left), left});
        operands.insert({right, operandEnd(tokens, right)});
    }
    if (operands.empty()) return sql;
    std::vector<QString> before(tokens.size()), after(tokens.size());
    for (const auto& [first, last] : operands) {
        before[size_t(first)] += QStringLiteral("IFNULL(");
        after[size_t(last)] += QStringLiteral(", '')");
    }
    QString out;
    for (size_t i = 0; i < tokens.size(); ++i) out += before[i] + tokens[i].text + after[i];
    return out;
}

// BEGIN routine[(arguments)]; END; becomes a SELECT of the routine's engine function.
QString translateBlock(const Tokens& tokens, int begin) {
    const int nameToken = nextSignificant(tokens, begin + 1);
    const auto unsupported = [&] {
        return DatabaseError(QStringLiteral("ORA-06550: the embedded database runs a block holding one procedure "
                                            "call only: %1").arg(joined(tokens, 0, int(tokens.size()) - 1).simplified()));
    };
    if (nameToken >= int(tokens.size()) || tokens[size_t(nameToken)].kind != TokenKind::Identifier) throw unsupported();
    const DottedName dotted = readDottedName(tokens, nameToken);
    int callEnd = dotted.last;
    const int open = nextSignificant(tokens, dotted.last + 1);
    if (isAt(tokens, open, u"(")) callEnd = matchingClose(tokens, open, u"(", u")");
    if (callEnd < 0) throw unsupported();
    const int semicolon = nextSignificant(tokens, callEnd + 1);
    const int end = nextSignificant(tokens, semicolon + 1);
    int afterEnd = nextSignificant(tokens, end + 1);
    if (isAt(tokens, afterEnd, u";")) afterEnd = nextSignificant(tokens, afterEnd + 1);
    if (!isAt(tokens, semicolon, u";") || !isAt(tokens, end, u"END") || afterEnd < int(tokens.size()))
        throw unsupported();
    const SuiteRoutine* routine = findSuiteRoutine(dotted.name);
    if (!routine)
        throw DatabaseError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(dotted.name.toUpper()));
    if (!routine->isProcedure)
        throw DatabaseError(QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(dotted.name.toUpper()));
    int last = callEnd;
    return QStringLiteral("SELECT ") + rewriteRoutine(*routine, tokens, dotted, last);
}

}  // namespace

QString translateOracleSql(const QString& sql) {
    const Tokens tokens = data::tokenize(sql);
    for (const Token& token : tokens)
        if (token.kind == TokenKind::Unterminated)
            throw DatabaseError(token.text.startsWith(u"/*") ? QStringLiteral("ORA-01742: comment not terminated properly")
                                                             : QStringLiteral("ORA-01756: quoted string not properly terminated"));
    const int first = nextSignificant(tokens, 0);
    if (isAt(tokens, first, u"BEGIN")) return translateBlock(tokens, first);

    QString rewritten = rewriteNames(tokens, 0, int(tokens.size()) - 1);
    if (isAt(tokens, first, u"DELETE") && !isAt(tokens, nextSignificant(tokens, first + 1), u"FROM")) {
        const Tokens again = data::tokenize(rewritten);
        const int deleteToken = nextSignificant(again, 0);
        rewritten = joined(again, 0, deleteToken) + QStringLiteral(" FROM") + joined(again, deleteToken + 1, int(again.size()) - 1);
    }
    return nullSafeConcatenation(rewritten);
}

std::optional<SetRoleCommand> parseSetRole(const QString& sql) {
    const Tokens tokens = data::tokenize(sql);
    std::vector<const Token*> words;
    for (const Token& token : tokens)
        if (token.isSignificant()) words.push_back(&token);
    if (!words.empty() && words.back()->is(u";")) words.pop_back();
    if (words.size() < 3 || !words[0]->is(u"SET") || !words[1]->is(u"ROLE")) return std::nullopt;
    SetRoleCommand command{words[2]->text.toUpper(), QString()};
    if (words.size() == 6 && words[3]->is(u"IDENTIFIED") && words[4]->is(u"BY")) {
        const Token& password = *words[5];
        command.password = password.kind == TokenKind::QuotedIdentifier
                               ? password.text.mid(1, password.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                               : password.text;
    }
    return command;
}

}  // namespace r214::embedded
