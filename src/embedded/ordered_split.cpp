#include "embedded/ordered_split.h"

#include "data/error.h"
#include "embedded/grouping_statement.h"

#include <optional>

namespace r214::embedded {

namespace {

// A stretch of fewer rows costs more to start on its connection than it saves.
constexpr quint64 smallestStretchRows = 4096;

bool same(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The parts of a piece between its parenthesis depth 0 separators, each with its own values.
std::vector<SqlPiece> topLevelParts(const SqlPiece& piece, QStringView separator) {
    std::vector<SqlPiece> parts(1);
    size_t value = 0;
    int depth = 0;
    for (const QString& word : piece.words) {
        if (word == u"(") ++depth;
        if (word == u")") --depth;
        if (depth == 0 && same(word, separator)) {
            parts.emplace_back();
            continue;
        }
        parts.back().words << word;
        if (word == u"?") parts.back().values.push_back(piece.values.at(value++));
    }
    return parts;
}

bool hasTopLevel(const SqlPiece& piece, QStringView word) { return topLevelParts(piece, word).size() > 1; }

// The first source as [schema .] table [[AS] alias]: the name its columns go by.
std::optional<QString> firstTableName(const SqlPiece& source) {
    const QStringList& w = source.words;
    qsizetype at = 0;
    QString name = w.value(at++);
    if (w.value(at) == u".") {
        ++at;
        name = w.value(at++);
    }
    if (name.isEmpty() || name == u"(") return std::nullopt;
    if (same(w.value(at), u"AS")) ++at;
    if (at < w.size()) name = w[at++];
    if (at != w.size()) return std::nullopt;
    return name;
}

// A comma or an inner, cross or left join: each row it gives has a row of the tables before it.
bool keepsEarlierRows(const SqlPiece& join) {
    if (join.words.value(0) == u",") return true;
    for (const QString& word : join.words) {
        if (same(word, u"JOIN")) return true;
        if (!same(word, u"INNER") && !same(word, u"LEFT") && !same(word, u"OUTER") && !same(word, u"CROSS") &&
            !same(word, u"NATURAL"))
            return false;
    }
    return false;
}

// The column of words that begin table . column.
std::optional<QString> leadingColumn(const QStringList& words, const QString& table) {
    if (words.size() < 3 || !same(words[0], table) || words[1] != u".") return std::nullopt;
    return words[2];
}

// The column a condition term sets equal to a value: table . column = ?
std::optional<QString> fixedColumn(const SqlPiece& term, const QString& table) {
    if (term.words.size() != 5 || term.words[3] != u"=" || term.words[4] != u"?") return std::nullopt;
    return leadingColumn(term.words, table);
}

// table . column ASC, or without ASC
std::optional<QString> ascendingColumn(const SqlPiece& term, const QString& table) {
    if (term.words.size() > 4 || (term.words.size() == 4 && !same(term.words[3], u"ASC"))) return std::nullopt;
    return leadingColumn(term.words, table);
}

void bindAll(SqliteStatement& statement, const std::vector<QVariant>& values) {
    for (size_t i = 0; i < values.size(); ++i) statement.bind(int(i) + 1, values[i]);
}

// The split's ranges.
std::vector<SqlPiece> rangesInOrder(const SqliteConnection& connection, const PlainSelect& select, int stretches) {
    if (select.order.isEmpty() || select.order.values.size() || select.sources.front().values.size()) return {};
    const std::optional<QString> table = firstTableName(select.sources.front());
    if (!table || !std::all_of(select.sources.begin() + 1, select.sources.end(), keepsEarlierRows)) return {};

    QStringList orderColumns;
    for (const SqlPiece& term : topLevelParts(select.order, u",")) {
        const std::optional<QString> column = ascendingColumn(term, *table);
        if (!column) return {};
        orderColumns << *column;
    }
    // The first table's rows the statement can reach: those its top-level equalities on that
    // table's columns let through. A column set equal to one value is the same in every row, so
    // the ranges need not cut it.
    QStringList reachable;
    std::vector<QVariant> reachableValues;
    QStringList fixed;
    if (!hasTopLevel(select.condition, u"OR") && !hasTopLevel(select.condition, u"BETWEEN") &&
        !hasTopLevel(select.condition, u"CASE"))
        for (const SqlPiece& term : topLevelParts(select.condition, u"AND"))
            if (const std::optional<QString> column = fixedColumn(term, *table)) {
                reachable << term.text();
                reachableValues.push_back(term.values.front());
                fixed << *column;
            }
    // The order's first column that is not fixed: its ranges cut the rows in their order.
    const auto cutColumn = std::find_if(orderColumns.begin(), orderColumns.end(), [&](const QString& column) {
        return std::none_of(fixed.begin(), fixed.end(), [&](const QString& f) { return same(f, column); });
    });
    // A table read whole for its cuts could cost more than the stretches save.
    if (reachable.isEmpty() || cutColumn == orderColumns.end()) return {};

    const QString column = *table + u'.' + *cutColumn;
    const QString from = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, select.sources.front().text(),
                                                                        reachable.join(QStringLiteral(" AND ")));
    const auto first = [&](const QString& tail) {
        SqliteStatement statement(connection, from + tail);
        bindAll(statement, reachableValues);
        return statement.step() ? statement.column(0) : QVariant();
    };
    qint64 lowest = 0;
    qint64 highest = 0;
    try {
        // Where an index holds the column after the fixed ones, each of these is a seek.
        if (first(QStringLiteral(" AND %1 IS NULL LIMIT 1").arg(column)).isValid()) return {};
        const QVariant low = first(QStringLiteral(" ORDER BY %1 LIMIT 1").arg(column));
        const QVariant high = first(QStringLiteral(" ORDER BY %1 DESC LIMIT 1").arg(column));
        // A whole number, a sequence number most often: how far its values reach says about
        // how many rows there are, and where to cut them into even parts.
        if (low.metaType().id() != QMetaType::LongLong || high.metaType().id() != QMetaType::LongLong) return {};
        lowest = low.toLongLong();
        highest = high.toLongLong();
    } catch (const data::Error&) {
        // The statement, run as it is, meets whatever this met.
        return {};
    }
    // As unsigned, the span is right whatever the signs of its ends.
    const quint64 span = quint64(highest) - quint64(lowest);
    const auto parts = qint64(std::min<quint64>(quint64(std::max(stretches, 0)), span / smallestStretchRows));
    if (parts < 2) return {};
    // Cut number n of the span into parts, rising with n; the last is the highest value.
    const auto cut = [&](qint64 n) {
        const auto whole = quint64(parts);
        return qint64(quint64(lowest) + span / whole * quint64(n) + span % whole * quint64(n) / whole);
    };

    std::vector<SqlPiece> ranges(static_cast<size_t>(parts));
    for (qint64 stretch = 0; stretch < parts; ++stretch) {
        SqlPiece& range = ranges[size_t(stretch)];
        const auto bound = [&](QStringView comparison, qint64 cutNumber) {
            if (!range.isEmpty()) range.words << QStringLiteral("AND");
            // Told that the range keeps every row, the engine plans each stretch as it plans the
            // whole statement (the joins that drop most rows first) and still reads only the
            // range of an index that holds the column.
            range.words << QStringLiteral("likelihood") << QStringLiteral("(") << *table << QStringLiteral(".") << *cutColumn
                        << comparison.toString() << QStringLiteral("?") << QStringLiteral(",") << QStringLiteral("1.0")
                        << QStringLiteral(")");
            range.values.emplace_back(cut(cutNumber));
        };
        if (stretch > 0) bound(u">=", stretch);
        if (stretch + 1 < parts) bound(u"<", stretch + 1);
    }
    return ranges;
}

}  // namespace

SqlPiece narrowedCondition(const SqlPiece& condition, const SqlPiece& range) {
    if (condition.isEmpty()) return range;
    SqlPiece narrowed{QStringList{QStringLiteral("(")} + condition.words + QStringList{QStringLiteral(")"), QStringLiteral("AND")} +
                          range.words,
                      condition.values};
    narrowed.values.insert(narrowed.values.end(), range.values.begin(), range.values.end());
    return narrowed;
}

OrderedStretches splitInOrder(const SqliteConnection& connection, const data::BoundStatement& statement, int stretches) {
    const std::optional<PlainSelect> select = parsePlainSelect(statement.sql, statement.values);
    if (!select) return {};
    OrderedStretches split{rangesInOrder(connection, *select, stretches), {}};
    for (const SqlPiece& range : split.ranges)
        split.statements.push_back(
            composeSelect(select->written, select->sources, narrowedCondition(select->condition, range), select->order));
    return split;
}

}  // namespace r214::embedded
