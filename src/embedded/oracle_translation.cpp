/*
 * Turns an Oracle statement into the embedded engine's dialect by working on its tokens in passes.
 * translateOracleSql tokenizes the text, refuses unterminated pieces and builds a TokenMap, whose
 * answers the later functions steer by. A statement that opens with BEGIN goes to translateBlock;
 * any other goes through rewriteNames, gains the FROM a DELETE lacks and ends in
 * nullSafeConcatenation. A pass over changed text tokenizes it again, because token indexes hold
 * only for the list they came from. parseSetRole stands apart and walks its tokens without a map.
 */
#include "embedded/oracle_translation.h"

#include "data/error.h"
#include "data/sql_lexer.h"
#include "embedded/suite_routines.h"

#include <algorithm>
#include <set>
#include <vector>

namespace r214::embedded {

using data::Error;
using data::Token;
using data::TokenKind;
using Tokens = std::vector<Token>;

namespace {

// The statement's tokens with what the rewriting asks of them answered in constant time: the
// neighbouring significant tokens and the partner of each bracket. Built in one pass, so that
// translating stays linear in the text whatever its nesting.
class TokenMap {
public:
    explicit TokenMap(const Tokens& tokens) : m_tokens(tokens), m_next(tokens.size() + 1), m_previous(tokens.size()),
                                             m_partner(tokens.size(), -1), m_enclosing(tokens.size(), -1) {
        const int count = size();
        m_next[size_t(count)] = count;
        // Filled from the end, so a blank or comment takes over the answer of the token after it.
        // The extra last slot lets next() answer size() when nothing significant follows.
        for (int i = count - 1; i >= 0; --i) m_next[size_t(i)] = tokens[size_t(i)].isSignificant() ? i : m_next[size_t(i) + 1];
        std::vector<int> parentheses, cases;
        for (int i = 0; i < count; ++i) {
            const Token& token = tokens[size_t(i)];
            m_previous[size_t(i)] = token.isSignificant() ? i : i > 0 ? m_previous[size_t(i) - 1] : -1;
            // Recorded before this token opens or closes anything: a ( gets the bracket outside
            // it, while a ) gets its own (. In f(a,b) the comma is token 3 and its enclosing
            // bracket is token 1.
            m_enclosing[size_t(i)] = parentheses.empty() ? -1 : parentheses.back();
            if (token.is(u"(")) parentheses.push_back(i);
            else if (token.is(u"CASE")) cases.push_back(i);
            else if (token.is(u")")) {
                // Together with the check after the loop, this makes sure that every parenthesis
                // has a partner once the map is built. The functions below use partner() of a
                // parenthesis as an index without testing for -1.
                if (parentheses.empty()) throw Error::database(QStringLiteral("ORA-00933: comando SQL não encerrado adequadamente"));
                pair(parentheses.back(), i);
                parentheses.pop_back();
            } else if (token.is(u"END") && !cases.empty()) {
                // CASE and END are matched on a stack of their own and raise no error here. One
                // without the other keeps -1, as the END of a block does, so callers have to test
                // for it.
                pair(cases.back(), i);
                cases.pop_back();
            }
        }
        if (!parentheses.empty()) throw Error::database(QStringLiteral("ORA-00907: parêntese direito não encontrado"));
    }

    int size() const { return int(m_tokens.size()); }
    const Token& operator[](int index) const { return m_tokens[size_t(index)]; }
    // The first significant token at or after `from`, size() when there is none.
    int next(int from) const { return m_next[size_t(std::clamp(from, 0, size()))]; }
    // The last significant token at or before `from`, -1 when there is none.
    int previous(int from) const { return from < 0 ? -1 : m_previous[size_t(std::min(from, size() - 1))]; }
    // Takes any index, including the -1 of previous() and the size() of next(), so callers can
    // chain lookups past either end of the statement and test once.
    bool isAt(int index, QStringView word) const { return index >= 0 && index < size() && (*this)[index].is(word); }
    // The other end of a bracket pair: ( with ), CASE with END; -1 for an END closing no CASE.
    int partner(int index) const { return m_partner[size_t(index)]; }
    // The ( of the innermost bracket around `index`, -1 at the top level.
    int enclosing(int index) const { return m_enclosing[size_t(index)]; }

private:
    void pair(int open, int close) {
        m_partner[size_t(open)] = close;
        m_partner[size_t(close)] = open;
    }

    // A reference, not a copy: the token list has to outlive the map.
    const Tokens& m_tokens;
    std::vector<int> m_next, m_previous, m_partner, m_enclosing;
};

// Both ends are included, and so are the blanks and comments between them, so the text comes back
// as it was written. It is empty when to is before from.
QString joined(const TokenMap& tokens, int from, int to) {
    QString text;
    for (int i = from; i <= to; ++i) text += tokens[i].text;
    return text;
}

// A dotted name: identifier (. identifier)*, from its first to its last token.
struct DottedName {
    // Joined without the blanks and comments the statement may have around its dots, which makes
    // it fit for the routine lookup.
    QString name;
    int last;
    int parts;
};

// The token at first has to be an identifier already. A dot followed by something else ends the
// name before that dot: for t.* it returns t with one part, and the dot and star are left to the
// caller. For a . b . c it returns a.b.c with three parts, last being the token of c.
DottedName readDottedName(const TokenMap& tokens, int first) {
    DottedName dotted{tokens[first].text, first, 1};
    for (;;) {
        const int dot = tokens.next(dotted.last + 1);
        if (!tokens.isAt(dot, u".")) break;
        const int part = tokens.next(dot + 1);
        if (part >= tokens.size() || tokens[part].kind != TokenKind::Identifier) break;
        dotted.name += u'.' + tokens[part].text;
        dotted.last = part;
        ++dotted.parts;
    }
    return dotted;
}

// A routine call whose arguments are being rewritten: what closes it, and what to check then.
struct OpenCall {
    // Token indexes of the call's two parentheses. rewriteNames compares open with a comma's
    // enclosing bracket and close with its own position.
    int open;
    int close;
    // Written in place of the closing parenthesis: a plain ) for an engine function, or what
    // follows $1 in an expansion.
    QString closingText;
    bool takesOneArgument;
    bool sawSeparator;
    QString name;
};

// Rewrites the suite's routines, SYSDATE, USER and NVL in tokens[from..to]. Nested calls are kept
// on a stack of their own, never on the machine's: the text decides how deep they go.
QString rewriteNames(const TokenMap& tokens, int from, int to) {
    QString out;
    std::vector<OpenCall> calls;
    for (int i = from; i <= to; ++i) {
        const Token& token = tokens[i];
        // Tested before anything else, so that the closing text takes the place of the
        // parenthesis. Calls close from the inside out, so looking at the top of the stack is
        // enough.
        if (!calls.empty() && i == calls.back().close) {
            const OpenCall call = calls.back();
            calls.pop_back();
            // Checked here because only now have all the call's commas been seen. The second test
            // catches a call with nothing but blanks or comments between its parentheses.
            if (call.takesOneArgument && (call.sawSeparator || tokens.next(call.open + 1) == call.close))
                throw Error::database(
                    QStringLiteral("PLS-00306: número ou tipos de argumentos incorretos na chamada para '%1'").arg(call.name));
            out += call.closingText;
            continue;
        }
        // Only a comma directly inside the innermost open suite call counts. In a.b(f(x, y)), with
        // f no suite routine, the comma belongs to the parentheses of f, so a.b still has one
        // argument.
        if (!calls.empty() && token.is(u",") && tokens.enclosing(i) == calls.back().open) calls.back().sawSeparator = true;
        // An identifier still met after a dot is the rest of a name that starts with something
        // else, such as a quoted identifier. It is copied, so a column called SYSDATE in
        // "T".SYSDATE does not become a function call.
        const bool afterDot = tokens.isAt(tokens.previous(i - 1), u".");
        if (token.kind != TokenKind::Identifier || afterDot) {
            out += token.text;
            continue;
        }
        const DottedName dotted = readDottedName(tokens, i);
        const int open = tokens.next(dotted.last + 1);
        // INSERT INTO schema.table (columns ...) names a table, not a call.
        const bool called = tokens.isAt(open, u"(") && !tokens.isAt(tokens.previous(i - 1), u"INTO");
        // Three or more parts are looked up as a routine with or without parentheses, and an
        // unknown one is an error. Two parts without parentheses are most often alias.column, so
        // they are copied as written further down.
        if (dotted.parts >= 3 || (dotted.parts == 2 && called)) {
            const SuiteRoutine* routine = findSuiteRoutine(dotted.name);
            if (!routine)
                throw Error::database(QStringLiteral("ORA-00904: \"%1\": identificador inválido").arg(dotted.name.toUpper()));
            if (!tokens.isAt(open, u"(")) {
                // An expansion needs an argument to put in the place of $1, so such a routine
                // cannot be named without parentheses.
                if (routine->expansion)
                    throw Error::database(QStringLiteral("PLS-00306: número ou tipos de argumentos incorretos na chamada para '%1'")
                                            .arg(dotted.name.toUpper()));
                out += QString::fromLatin1(routine->engineFunction) + QStringLiteral("()");
                i = dotted.last;
                continue;
            }
            // Expansions hold their argument once ($1), so the text around it is written as the
            // call opens and closes and the arguments are rewritten in between.
            const QString expansion = routine->expansion ? QString::fromLatin1(routine->expansion) : QString();
            // This is -1 when there is no expansion, and the lines below then leave it unused. For
            // an expansion like lower(trim($1)) it is 11: the first 11 characters are written now,
            // and the text from 13 on, the two closing parentheses, when the call ends.
            const qsizetype argument = expansion.indexOf(QStringLiteral("$1"));
            out += routine->expansion ? expansion.left(argument) : QString::fromLatin1(routine->engineFunction) + u'(';
            calls.push_back({open, tokens.partner(open), routine->expansion ? expansion.mid(argument + 2) : QStringLiteral(")"),
                             routine->expansion != nullptr, false, dotted.name.toUpper()});
            // The opening parenthesis has been written already, so the loop goes on with the first
            // argument, where further routines are rewritten in the same way.
            i = open;
            continue;
        }
        // NVL is replaced only as a call and USER only when it is not one, so a column called NVL
        // stays as it is. Only the name changes; the parentheses and arguments after NVL are
        // copied by later turns of the loop.
        if (dotted.parts == 1 && token.is(u"NVL") && called)
            out += QStringLiteral("IFNULL");
        else if (dotted.parts == 1 && token.is(u"SYSDATE"))
            out += QStringLiteral("ORA_SYSDATE()");
        else if (dotted.parts == 1 && token.is(u"USER") && !called)
            out += QStringLiteral("ORA_USER()");
        else
            out += joined(tokens, i, dotted.last);
        // Skips the whole dotted name, so its later parts are not taken for names of their own.
        i = dotted.last;
    }
    return out;
}

// Words that may stand before a parenthesis without being a function name.
bool isKeyword(const Token& token) {
    // Keeps operandStart from taking the word before a parenthesis for a function: in THEN (a) ||
    // b the left operand is (a), not THEN (a).
    static const QStringView keywords[] = {
        u"AND", u"AS", u"BETWEEN", u"BY", u"CASE", u"ELSE", u"EXISTS", u"FROM", u"HAVING", u"IN", u"IS",
        u"JOIN", u"LIKE", u"NOT", u"ON", u"OR", u"SELECT", u"THEN", u"UNION", u"WHEN", u"WHERE"};
    for (QStringView keyword : keywords)
        if (token.is(keyword)) return true;
    return false;
}

Error missingExpression() { return Error::database(QStringLiteral("ORA-00936: expressão não encontrada")); }

// The first token of the operand that ends at `last`.
int operandStart(const TokenMap& tokens, int last) {
    const Token& token = tokens[last];
    // Tested ahead of the operator check below, since a closing parenthesis ends a whole operand:
    // a group, or a call together with the name before it.
    if (token.is(u")")) {
        const int open = tokens.partner(last);
        const int name = tokens.previous(open - 1);
        if (name >= 0 && tokens[name].kind == TokenKind::Identifier && !isKeyword(tokens[name])) return name;
        return open;
    }
    if (token.is(u"END")) {
        const int start = tokens.partner(last);
        // An END that closes no CASE is taken as an operand by itself.
        return start < 0 ? last : start;
    }
    if (token.kind == TokenKind::Operator || isKeyword(token)) throw missingExpression();
    int start = last;
    // Walks back over a dotted name two tokens at a time, part and dot: from c in a.b.c to b and
    // then to a. At the first token of the statement previous() gives -1, and isAt() ends the
    // loop.
    while (tokens.isAt(tokens.previous(start - 1), u".")) {
        const int part = tokens.previous(tokens.previous(start - 1) - 1);
        if (part < 0) break;
        start = part;
    }
    return start;
}

// The last token of the operand that starts at `first`, signs included.
int operandEnd(const TokenMap& tokens, int first) {
    while (tokens.isAt(first, u"+") || tokens.isAt(first, u"-")) first = tokens.next(first + 1);
    // Reached when || is followed by signs and nothing else.
    if (first >= tokens.size()) throw missingExpression();
    const Token& token = tokens[first];
    if (token.is(u"(")) return tokens.partner(first);
    if (token.is(u"CASE")) {
        const int end = tokens.partner(first);
        return end < 0 ? first : end;
    }
    if (token.kind == TokenKind::Operator || isKeyword(token)) throw missingExpression();
    int last = first;
    if (token.kind == TokenKind::Identifier || token.kind == TokenKind::QuotedIdentifier) {
        while (tokens.isAt(tokens.next(last + 1), u".")) {
            const int part = tokens.next(tokens.next(last + 1) + 1);
            if (part >= tokens.size()) break;
            last = part;
        }
        // A name followed by a parenthesis is a call, and the operand then runs to the end of its
        // arguments.
        const int open = tokens.next(last + 1);
        if (tokens.isAt(open, u"(")) last = tokens.partner(open);
    }
    return last;
}

// Oracle concatenates a null as empty text, the engine's || gives null: each operand of ||
// becomes IFNULL(operand, '').
QString nullSafeConcatenation(const QString& sql) {
    const Tokens list = data::tokenize(sql);
    const TokenMap tokens(list);
    // A set, because an operand between two || is found twice. In a || b || c, b is the right side
    // of the first and the left side of the second, yet it must be wrapped once: IFNULL(a, '') ||
    // IFNULL(b, '') || IFNULL(c, '').
    std::set<std::pair<int, int>> operands;
    for (int i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].is(u"||")) continue;
        const int left = tokens.previous(i - 1);
        const int right = tokens.next(i + 1);
        if (left < 0 || right >= tokens.size()) throw missingExpression();
        operands.insert({operandStart(tokens, left), left});
        operands.insert({right, operandEnd(tokens, right)});
    }
    if (operands.empty()) return sql;
    // The added text is kept beside the tokens rather than put among them, so the indexes in
    // operands stay valid. Appending lets operands that start or end at the same token each add
    // their part.
    std::vector<QString> before(list.size()), after(list.size());
    for (const auto& [first, last] : operands) {
        before[size_t(first)] += QStringLiteral("IFNULL(");
        after[size_t(last)] += QStringLiteral(", '')");
    }
    QString out;
    for (size_t i = 0; i < list.size(); ++i) out += before[i] + list[i].text + after[i];
    return out;
}

// BEGIN routine[(arguments)]; END; becomes a SELECT of the routine's engine function.
QString translateBlock(const TokenMap& tokens, int begin) {
    const int nameToken = tokens.next(begin + 1);
    const auto unsupported = [&] {
        return Error::database(QStringLiteral("ORA-06550: o banco de dados embutido executa blocos com uma única "
                                              "chamada de procedimento: %1").arg(joined(tokens, 0, tokens.size() - 1).simplified()));
    };
    if (nameToken >= tokens.size() || tokens[nameToken].kind != TokenKind::Identifier) throw unsupported();
    const DottedName dotted = readDottedName(tokens, nameToken);
    int callEnd = dotted.last;
    const int open = tokens.next(dotted.last + 1);
    if (tokens.isAt(open, u"(")) callEnd = tokens.partner(open);
    // Each lookup goes on from the one before it. Once one runs off the end, those after it give
    // size() too, so the single test below covers every way the block can be cut short.
    const int semicolon = tokens.next(callEnd + 1);
    const int end = tokens.next(semicolon + 1);
    int afterEnd = tokens.next(end + 1);
    if (tokens.isAt(afterEnd, u";")) afterEnd = tokens.next(afterEnd + 1);
    // Nothing significant may follow the END and its optional semicolon, so a block with a second
    // call or with declarations is refused rather than run in part.
    if (!tokens.isAt(semicolon, u";") || !tokens.isAt(end, u"END") || afterEnd < tokens.size()) throw unsupported();
    const SuiteRoutine* routine = findSuiteRoutine(dotted.name);
    if (!routine)
        throw Error::database(QStringLiteral("PLS-00201: o identificador '%1' deve ser declarado").arg(dotted.name.toUpper()));
    if (!routine->isProcedure)
        throw Error::database(QStringLiteral("PLS-00221: '%1' não é um procedimento ou não está definido").arg(dotted.name.toUpper()));
    // callEnd lies beyond the name only when there are parentheses. For () the range is empty, and
    // rewriteNames returns empty text.
    const QString arguments = callEnd > dotted.last ? rewriteNames(tokens, open + 1, callEnd - 1) : QString();
    return QStringLiteral("SELECT ") + QString::fromLatin1(routine->engineFunction) + u'(' + arguments + u')';
}

}  // namespace

QString translateOracleSql(const QString& sql) {
    const Tokens list = data::tokenize(sql);
    // Comes before the map is built, so that an unclosed string or comment is reported as such and
    // not as a missing parenthesis.
    for (const Token& token : list)
        if (token.kind == TokenKind::Unterminated)
            throw Error::database(token.text.startsWith(u"/*") ? QStringLiteral("ORA-01742: comentário não encerrado adequadamente")
                                                             : QStringLiteral("ORA-01756: string entre aspas não encerrada adequadamente"));
    const TokenMap tokens(list);
    const int first = tokens.next(0);
    // A block returns here and does not pass through the steps below.
    if (tokens.isAt(first, u"BEGIN")) return translateBlock(tokens, first);

    QString rewritten = rewriteNames(tokens, 0, tokens.size() - 1);
    if (tokens.isAt(first, u"DELETE") && !tokens.isAt(tokens.next(first + 1), u"FROM")) {
        // The map above describes the text before the names were rewritten, so the place of DELETE
        // is looked up again. DELETE t WHERE x = 1 becomes DELETE FROM t WHERE x = 1, the blank
        // after DELETE now standing after FROM.
        const Tokens again = data::tokenize(rewritten);
        const TokenMap rewrittenTokens(again);
        const int deleteToken = rewrittenTokens.next(0);
        rewritten = joined(rewrittenTokens, 0, deleteToken) + QStringLiteral(" FROM") +
                    joined(rewrittenTokens, deleteToken + 1, rewrittenTokens.size() - 1);
    }
    // Has to come after the names are rewritten: operandStart takes a single name before a
    // parenthesis, so a call like a.b.c(x) must already have become an engine function for the
    // wrapping to start at its beginning.
    return nullSafeConcatenation(rewritten);
}

// Gives nothing unless the statement has at least the words SET ROLE and a name; a final semicolon
// is ignored. The words point into tokens, which therefore has to stay alive and unchanged until
// the command is filled.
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
        // A quoted password loses its outer quotes, and each doubled quote inside becomes one. An
        // unquoted one keeps the letter case it was written in, unlike the role, which is raised
        // to upper case.
        command.password = password.kind == TokenKind::QuotedIdentifier
                               ? password.text.mid(1, password.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                               : password.text;
    }
    return command;
}

}  // namespace r214::embedded
