/*
 * Recognises one narrow shape of SELECT and takes it apart into pieces from which other statements
 * can be composed. The shape is SELECT keys, COUNT(*) n, SUM(c) s FROM (plain select) GROUP BY
 * keys ORDER BY keys. wordsOf turns the text into words and ties each ? to its value; the helpers
 * then cut half-open spans of those words, and pieceOf copies a span out with its own values.
 * composeSelect goes the other way. A statement outside the shape is no error: the parsers return
 * nothing.
 */
#include "embedded/grouping_statement.h"

#include "data/sql_lexer.h"

#include <QSet>
#include <functional>

namespace r214::embedded {

namespace {

struct Word {
    data::Token token;
    int marker;  // the index of its value when it is a ? marker, else -1
};

using Words = std::vector<Word>;
using Span = std::pair<size_t, size_t>;  // [first, last) of a Words

// False past the end, so callers may look ahead without checking bounds.
bool is(const Words& words, size_t at, QStringView word) { return at < words.size() && words[at].token.is(word); }

bool isName(const Word& word) {
    return word.token.kind == data::TokenKind::Identifier || word.token.kind == data::TokenKind::QuotedIdentifier;
}

QString nameOf(const Word& word) {
    QString text = word.token.text;
    // The outer quotes go and doubled ones inside become single: "A ""B""" is named A "B". Case is
    // kept, and the places that compare names ignore it.
    if (word.token.kind == data::TokenKind::QuotedIdentifier) text = text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return text;
}

SqlPiece pieceOf(const Words& words, const std::vector<QVariant>& values, Span span) {
    SqlPiece piece;
    // Values are collected in the order of their markers, so a piece can be moved to another
    // statement and still bind correctly.
    for (size_t i = span.first; i < span.second; ++i) {
        piece.words << words[i].token.text;
        if (words[i].marker >= 0) piece.values.push_back(values[size_t(words[i].marker)]);
    }
    return piece;
}

// Where each parenthesis depth 0 word of span that is one of stops stands, in order.
std::vector<size_t> topLevel(const Words& words, Span span, const std::function<bool(size_t)>& stops) {
    std::vector<size_t> found;
    int depth = 0;
    for (size_t i = span.first; i < span.second; ++i) {
        // The parentheses are consumed here and never reach stops. In F(a, b), c the first comma
        // is at depth 1, so only the second is found.
        if (is(words, i, u"(")) ++depth;
        else if (is(words, i, u")")) --depth;
        else if (depth == 0 && stops(i)) found.push_back(i);
    }
    return found;
}

std::optional<size_t> firstTopLevel(const Words& words, Span span, QStringView word) {
    const std::vector<size_t> found = topLevel(words, span, [&](size_t i) { return is(words, i, word); });
    if (found.empty()) return std::nullopt;
    return found.front();
}

// The comma-separated parts of span at depth 0.
std::vector<Span> commaParts(const Words& words, Span span) {
    std::vector<Span> parts;
    size_t start = span.first;
    for (size_t comma : topLevel(words, span, [&](size_t i) { return is(words, i, u","); })) {
        parts.push_back({start, comma});
        start = comma + 1;
    }
    // The last part is added even when empty, and two commas in a row leave an empty part between
    // them. Callers that need a word there must check for it.
    parts.push_back({start, span.second});
    return parts;
}

// An inner item's name, as the engine names its column: the alias after the expression, or
// the column's own name; the expression without the alias.
std::optional<std::pair<QString, Span>> namedItem(const Words& words, Span span) {
    const size_t length = span.second - span.first;
    if (length == 0) return std::nullopt;
    const Word& last = words[span.second - 1];
    // An item that ends in anything but a name, such as F(X), has no alias and so no name to be
    // found by.
    if (!isName(last)) return std::nullopt;
    if (length == 1) return std::pair{nameOf(last), span};
    // P.PESO is named PESO and its expression keeps the qualifier. Longer chains such as A.B.C are
    // refused.
    if (is(words, span.second - 2, u".")) {
        if (length != 3) return std::nullopt;
        return std::pair{nameOf(last), span};
    }
    // The last word is the alias: X * 2 AS D gives the name D and the expression X * 2. The AS is
    // optional, and an alias with nothing before it is refused.
    size_t end = span.second - 1;
    if (is(words, end - 1, u"AS")) --end;
    if (end == span.first) return std::nullopt;
    return std::pair{nameOf(last), Span{span.first, end}};
}

bool isJoinWord(const Words& words, size_t at) {
    for (QStringView word : {u"LEFT", u"RIGHT", u"FULL", u"INNER", u"CROSS", u"NATURAL", u"OUTER"})
        if (is(words, at, word)) return true;
    return false;
}

// Where a join begins: a comma, or the first of the words of LEFT OUTER JOIN and the like.
bool startsJoin(const Words& words, size_t at) {
    if (is(words, at, u",")) return true;
    if (!isJoinWord(words, at) && !is(words, at, u"JOIN")) return false;
    // Only the first word of a run counts: in LEFT OUTER JOIN, OUTER and JOIN each follow a join
    // word, so the one beginning is LEFT. The test for 0 keeps at - 1 from wrapping around.
    return at == 0 || !isJoinWord(words, at - 1);
}

// SELECT items FROM sources [WHERE condition] [ORDER BY order], nothing else at depth 0.
bool parseInner(const Words& words, const std::vector<QVariant>& values, Span span, PlainSelect& select) {
    if (!is(words, span.first, u"SELECT") || is(words, span.first + 1, u"DISTINCT") || is(words, span.first + 1, u"ALL"))
        return false;
    // The search starts after the leading SELECT, so that one is not refused but a second at depth
    // 0 is. The same words inside parentheses, as in a subquery, are let through.
    for (QStringView refused : {u"GROUP", u"HAVING", u"LIMIT", u"UNION", u"INTERSECT", u"EXCEPT", u"WINDOW", u"SELECT"})
        if (!topLevel(words, {span.first + 1, span.second}, [&](size_t i) { return is(words, i, refused); }).empty()) return false;
    const auto from = firstTopLevel(words, span, u"FROM");
    if (!from) return false;
    const auto where = firstTopLevel(words, span, u"WHERE");
    std::optional<size_t> order = firstTopLevel(words, span, u"ORDER");
    if (order && !is(words, *order + 1, u"BY")) return false;
    // The sources end at WHERE, or at ORDER without one, or at the end of the span.
    const size_t sourcesEnd = where ? *where : order ? *order : span.second;
    // WHERE must come after FROM, and ORDER BY after WHERE.
    if ((where && *where < *from) || (order && *order < sourcesEnd)) return false;

    // From here on select is being filled, and a later refusal leaves it incomplete; both callers
    // then drop it.
    for (Span part : commaParts(words, {span.first + 1, *from})) {
        select.written.push_back(pieceOf(words, values, part));
        const auto item = namedItem(words, part);
        // Every item goes into written but only named ones into items, with their place in
        // written. For F(X), A that makes two written entries and one item, A, with index 1.
        if (item) select.items.push_back({item->first, pieceOf(words, values, item->second), select.written.size() - 1});
    }
    // Each source after the first keeps the comma or join words that lead it: T, U LEFT JOIN V ON
    // c gives "T", ", U" and "LEFT JOIN V ON c". That is why composeSelect needs only a blank
    // between sources.
    const std::vector<size_t> joins = topLevel(words, {*from + 1, sourcesEnd}, [&](size_t i) { return startsJoin(words, i); });
    size_t start = *from + 1;
    for (size_t join : joins) {
        // Holds when FROM is followed directly by a comma or a join word, so the first source
        // would be empty.
        if (join == start) return false;
        select.sources.push_back(pieceOf(words, values, {start, join}));
        start = join;
    }
    if (start == sourcesEnd) return false;
    select.sources.push_back(pieceOf(words, values, {start, sourcesEnd}));
    // WHERE itself and the two words ORDER BY are left out of the pieces; composeSelect writes
    // them again.
    if (where) select.condition = pieceOf(words, values, {*where + 1, order ? *order : span.second});
    if (order) select.order = pieceOf(words, values, {*order + 2, span.second});
    return true;
}

// An output column: a key's name, COUNT(*) name or SUM(column) name.
std::optional<GroupingColumn> outputColumn(const Words& words, Span span) {
    const size_t length = span.second - span.first;
    const size_t at = span.first;
    // A lone name is a key. It can have no alias, so its output name is also the name looked up in
    // the inner select.
    if (length == 1 && isName(words[at])) return GroupingColumn{GroupingColumn::Kind::Key, nameOf(words[at])};
    // COUNT ( * ) N is five words, and six with AS before the alias. SUM takes a bare column name,
    // so SUM(A + B) and SUM(T.A) do not pass.
    const bool aliased = length == 5 || (length == 6 && is(words, at + 4, u"AS"));
    if (!aliased || !isName(words[span.second - 1]) || !is(words, at + 1, u"(") || !is(words, at + 3, u")")) return std::nullopt;
    if (is(words, at, u"COUNT") && is(words, at + 2, u"*")) return GroupingColumn{GroupingColumn::Kind::Count, {}};
    if (is(words, at, u"SUM") && isName(words[at + 2])) return GroupingColumn{GroupingColumn::Kind::Sum, nameOf(words[at + 2])};
    return std::nullopt;
}

std::optional<OrderTerm> orderTerm(const Words& words, Span span) {
    if (span.first >= span.second || !isName(words[span.first])) return std::nullopt;
    OrderTerm term{nameOf(words[span.first])};
    size_t at = span.first + 1;
    if (is(words, at, u"ASC")) ++at;
    else if (is(words, at, u"DESC")) term.descending = true, ++at;
    // As in the engine: nulls come first in ascending order, last in descending.
    term.nullsLast = term.descending;
    if (is(words, at, u"NULLS") && (is(words, at + 1, u"FIRST") || is(words, at + 1, u"LAST"))) {
        // PESO DESC puts nulls last by the default above, and PESO DESC NULLS FIRST turns that
        // back.
        term.nullsLast = is(words, at + 1, u"LAST");
        at += 2;
    }
    // Leftover words mean an expression or a qualified name, such as A + 1 or T.A, which is
    // refused.
    if (at != span.second) return std::nullopt;
    return term;
}

QSet<QString> upper(const QStringList& names) {
    QSet<QString> set;
    // As sets, the lists compare without regard to case, order or repetition.
    for (const QString& name : names) set.insert(name.toUpper());
    return set;
}

// The statement's significant tokens, each marker with the index of its value; nothing when the
// markers and the values do not match or a token runs off the end.
std::optional<Words> wordsOf(const QString& sql, const std::vector<QVariant>& values) {
    Words words;
    int markers = 0;
    for (data::Token& token : data::tokenize(sql)) {
        if (!token.isSignificant()) continue;
        if (token.kind == data::TokenKind::Unterminated) return std::nullopt;
        // The token kind matters: a question mark within a string literal is part of that literal
        // and takes no value.
        const bool marker = token.kind == data::TokenKind::Operator && token.text == u"?";
        words.push_back({std::move(token), marker ? markers++ : -1});
    }
    // Indexes run from 0 in order of appearance, so with equal counts each marker's index is a
    // valid place in values.
    if (size_t(markers) != values.size()) return std::nullopt;
    return words;
}

std::optional<GroupingStatement> groupingOf(const Words& words, const std::vector<QVariant>& values);

}  // namespace

const SqlPiece* PlainSelect::item(const QString& name) const {
    // Ignores case, and the first of two items with the same name wins. The pointer leads into
    // items, so it lasts only as long as this select stays unchanged.
    for (const Item& item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0) return &item.expression;
    return nullptr;
}

std::optional<GroupingStatement> parseGroupingStatement(const QString& sql, const std::vector<QVariant>& values) {
    const std::optional<Words> words = wordsOf(sql, values);
    // groupingOf relies on word 0 being SELECT: it reads the columns from word 1 on.
    if (!words || !is(*words, 0, u"SELECT")) return std::nullopt;
    return groupingOf(*words, values);
}

std::optional<PlainSelect> parsePlainSelect(const QString& sql, const std::vector<QVariant>& values) {
    const std::optional<Words> words = wordsOf(sql, values);
    PlainSelect select;
    // The whole statement is one span, so words after the recognised clauses are not skipped but
    // end up in the last piece.
    if (!words || !parseInner(*words, values, {0, words->size()}, select)) return std::nullopt;
    return select;
}

namespace {

std::optional<GroupingStatement> groupingOf(const Words& words, const std::vector<QVariant>& values) {
    const Span whole{0, words.size()};
    // The inner select's own FROM is inside parentheses, so this finds the outer one.
    const auto from = firstTopLevel(words, whole, u"FROM");
    if (!from || !is(words, *from + 1, u"(")) return std::nullopt;

    GroupingStatement grouping;
    QStringList keys;
    for (Span part : commaParts(words, {1, *from})) {
        const auto column = outputColumn(words, part);
        if (!column) return std::nullopt;
        grouping.columns.push_back(*column);
        if (column->kind == GroupingColumn::Kind::Key) keys << column->inner;
    }
    // The inner statement, to its closing parenthesis.
    size_t close = *from + 1;
    // close begins on the opening parenthesis, which brings depth to 1, and stops on the one that
    // brings it back to 0. If none does, it runs to the end of the words and the statement is
    // refused. The inner span leaves out both parentheses.
    for (int depth = 0; close < words.size(); ++close) {
        if (is(words, close, u"(")) ++depth;
        else if (is(words, close, u")") && --depth == 0) break;
    }
    if (close >= words.size() || !parseInner(words, values, {*from + 2, close}, grouping.inner)) return std::nullopt;

    size_t at = close + 1;
    // GROUP must follow the parenthesis at once, so an alias for the subquery or an outer WHERE is
    // refused.
    if (!is(words, at, u"GROUP") || !is(words, at + 1, u"BY")) return std::nullopt;
    // ORDER BY is required as well, since a grouping without it promises no order of its groups.
    const auto order = firstTopLevel(words, {at, words.size()}, u"ORDER");
    if (!order || !is(words, *order + 1, u"BY")) return std::nullopt;
    QStringList grouped;
    for (Span part : commaParts(words, {at + 2, *order})) {
        if (part.second != part.first + 1 || !isName(words[part.first])) return std::nullopt;
        grouped << nameOf(words[part.first]);
    }
    QStringList ordered;
    for (Span part : commaParts(words, {*order + 2, words.size()})) {
        const auto term = orderTerm(words, part);
        if (!term) return std::nullopt;
        grouping.order.push_back(*term);
        ordered << term->key;
    }
    // Groups come out in one order only when every key is ordered.
    if (keys.isEmpty() || upper(keys) != upper(grouped) || upper(ordered) != upper(keys)) return std::nullopt;
    // Each key and summed column must be a named item of the inner select, so that its expression
    // can be found later; COUNT(*) refers to no column.
    for (const GroupingColumn& column : grouping.columns)
        if (column.kind != GroupingColumn::Kind::Count && !grouping.inner.item(column.inner)) return std::nullopt;
    return grouping;
}

}  // namespace

data::BoundStatement composeSelect(const std::vector<SqlPiece>& items, const std::vector<SqlPiece>& sources,
                                   const SqlPiece& condition, const SqlPiece& order) {
    data::BoundStatement statement;
    // Adds the values to the statement while it joins the texts. Markers bind by position, so join
    // must be called in the order in which the clauses appear: with one value in an item and one
    // in the condition, the item's comes first.
    const auto join = [&](const std::vector<SqlPiece>& pieces, QStringView separator) {
        QStringList texts;
        for (const SqlPiece& piece : pieces) {
            texts << piece.text();
            statement.values.insert(statement.values.end(), piece.values.begin(), piece.values.end());
        }
        return texts.join(separator);
    };
    statement.sql = QStringLiteral("SELECT ") + join(items, u", ");
    statement.sql += QStringLiteral(" FROM ") + join(sources, u" ");
    // An empty condition or order leaves its keyword out too, as WHERE or ORDER BY alone would not
    // parse.
    if (!condition.isEmpty()) statement.sql += QStringLiteral(" WHERE ") + join({condition}, u"");
    if (!order.isEmpty()) statement.sql += QStringLiteral(" ORDER BY ") + join({order}, u"");
    return statement;
}

}  // namespace r214::embedded
