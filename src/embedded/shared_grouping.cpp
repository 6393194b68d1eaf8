#include "embedded/shared_grouping.h"

#include "embedded/exact_sum.h"
#include "embedded/sqlite_connection.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace r214::embedded {

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Prepared, or null when the engine refuses the text.
Statement prepare(sqlite3* db, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// Whether a table has no two rows with the same non-null value in that column: it is the
// table's one primary key column, or a unique index holds it alone.
bool uniqueColumn(sqlite3* db, const QString& schema, const QString& table, const QString& column) {
    const QString prefix = schema.isEmpty() ? QString() : QStringLiteral("\"%1\".").arg(schema);
    Statement info = prepare(db, QStringLiteral("PRAGMA %1table_info(\"%2\")").arg(prefix, table));
    int keys = 0;
    bool isKey = false;
    while (info && sqlite3_step(info.get()) == SQLITE_ROW)
        if (sqlite3_column_int(info.get(), 5) > 0) {
            ++keys;
            isKey = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)))
                        .compare(column, Qt::CaseInsensitive) == 0;
        }
    if (keys == 1 && isKey) return true;
    Statement indexes = prepare(db, QStringLiteral("PRAGMA %1index_list(\"%2\")").arg(prefix, table));
    while (indexes && sqlite3_step(indexes.get()) == SQLITE_ROW) {
        if (sqlite3_column_int(indexes.get(), 2) == 0) continue;
        const QString index = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 1)));
        Statement columns = prepare(db, QStringLiteral("PRAGMA %1index_info(\"%2\")").arg(prefix, index));
        QStringList names;
        while (columns && sqlite3_step(columns.get()) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 2)));
        if (names.size() == 1 && names.front().compare(column, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// LEFT [OUTER] JOIN [schema.]table alias ON alias.column = expression, the expression not naming
// the alias, with the column unique in the table: each row has at most one partner, and keeps
// its place when it has none.
bool keepsEveryRow(sqlite3* db, const SqlPiece& join) {
    const QStringList& w = join.words;
    qsizetype at = 0;
    const auto take = [&](QStringView word) {
        if (at < w.size() && w[at].compare(word, Qt::CaseInsensitive) == 0) return ++at, true;
        return false;
    };
    if (!take(u"LEFT")) return false;
    take(u"OUTER");
    if (!take(u"JOIN") || at + 2 >= w.size()) return false;
    QString schema;
    QString table = w[at++];
    if (take(u".")) {
        schema = table;
        if (at >= w.size()) return false;
        table = w[at++];
    }
    if (at + 6 > w.size()) return false;
    const QString alias = w[at++];
    if (!take(u"ON") || w[at++].compare(alias, Qt::CaseInsensitive) != 0 || !take(u".")) return false;
    const QString column = w[at++];
    if (!take(u"=") || at >= w.size()) return false;
    for (qsizetype i = at; i < w.size(); ++i)
        if (w[i].compare(alias, Qt::CaseInsensitive) == 0) return false;
    for (QString* name : {&schema, &table}) *name = name->remove(u'"');
    return uniqueColumn(db, schema, table, column);
}

// The sources of a family that reads both: the longer, when the shorter begins it and what the
// longer adds keeps every row.
std::optional<std::vector<SqlPiece>> commonSources(sqlite3* db, const std::vector<SqlPiece>& a, const std::vector<SqlPiece>& b) {
    const std::vector<SqlPiece>& shorter = a.size() <= b.size() ? a : b;
    const std::vector<SqlPiece>& longer = a.size() <= b.size() ? b : a;
    if (!std::equal(shorter.begin(), shorter.end(), longer.begin())) return std::nullopt;
    for (size_t i = shorter.size(); i < longer.size(); ++i)
        if (!keepsEveryRow(db, longer[i])) return std::nullopt;
    return longer;
}

// Whether the engine compares a grouped column's texts byte by byte, as the one pass does: a
// column of a table declared without another collation, or an expression that names none.
bool comparesBytes(sqlite3* db, sqlite3_stmt* statement, int column, const SqlPiece& expression) {
    if (const char* table = sqlite3_column_table_name(statement, column)) {
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(statement, column), table,
                                          sqlite3_column_origin_name(statement, column), nullptr, &collation, nullptr,
                                          nullptr, nullptr) != SQLITE_OK)
            return false;
        return collation && qstricmp(collation, "BINARY") == 0;
    }
    // An expression passes a column's collation on only through COLLATE, a unary plus or CAST.
    if (expression.words.isEmpty() || expression.words.front() == u"+" ||
        expression.words.front().compare(u"CAST", Qt::CaseInsensitive) == 0)
        return false;
    return std::none_of(expression.words.begin(), expression.words.end(),
                        [](const QString& word) { return word.compare(u"COLLATE", Qt::CaseInsensitive) == 0; });
}

struct Group {
    std::vector<std::optional<std::string>> keys;  // a null key is empty
    qint64 count = 0;
    std::vector<ExactSum> sums;  // one for each SUM column, in order
};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};

}  // namespace

struct SharedGrouping::Result {
    QStringList names;
    std::vector<data::ColumnType> types;
    std::vector<std::vector<QVariant>> rows;
};

struct SharedGrouping::Member {
    data::BoundStatement statement;
    GroupingStatement grouping;
    // For each output column, the inner column it reads; -1 for the count.
    std::vector<int> columns;
    std::shared_ptr<const Result> result;
};

namespace {

// A member's rows as the engine would hand them over.
class ResultRows final : public data::ResultCursor {
public:
    explicit ResultRows(std::shared_ptr<const void> owner, const QStringList& names,
                        const std::vector<data::ColumnType>& types, const std::vector<std::vector<QVariant>>& rows)
        : m_owner(std::move(owner)), m_names(names), m_types(types), m_rows(rows) {}

    int columnCount() const override { return int(m_names.size()); }
    QString columnName(int column) const override { return m_names.at(column); }
    data::ColumnType columnType(int column) const override { return m_types.at(size_t(column)); }
    bool next() override { return ++m_row < m_rows.size(); }
    QVariant value(int column) const override { return m_row < m_rows.size() ? m_rows[m_row].at(size_t(column)) : QVariant(); }
    int rowsAffected() const override { return 0; }

private:
    std::shared_ptr<const void> m_owner;
    const QStringList& m_names;
    const std::vector<data::ColumnType>& m_types;
    const std::vector<std::vector<QVariant>>& m_rows;
    size_t m_row = size_t(-1);
};

}  // namespace

SharedGrouping::SharedGrouping(std::atomic<int>& readings) : m_readings(readings) {}

SharedGrouping::~SharedGrouping() = default;

std::vector<std::shared_ptr<SharedGrouping>> SharedGrouping::among(sqlite3* db, const std::vector<data::BoundStatement>& statements,
                                                                   std::atomic<int>& readings) {
    std::vector<std::shared_ptr<SharedGrouping>> families;
    for (const data::BoundStatement& statement : statements) {
        std::optional<GroupingStatement> grouping = parseGroupingStatement(statement.sql, statement.values);
        if (!grouping) continue;
        std::shared_ptr<SharedGrouping> family;
        for (const auto& candidate : families) {
            if (candidate->m_condition != grouping->condition || candidate->m_order != grouping->innerOrder) continue;
            if (auto sources = commonSources(db, candidate->m_sources, grouping->sources)) {
                candidate->m_sources = std::move(*sources);
                family = candidate;
                break;
            }
        }
        if (!family) {
            family = std::shared_ptr<SharedGrouping>(new SharedGrouping(readings));
            family->m_sources = grouping->sources;
            family->m_condition = grouping->condition;
            family->m_order = grouping->innerOrder;
            families.push_back(family);
        }
        Member member{statement, std::move(*grouping), {}, nullptr};
        for (const GroupingColumn& column : member.grouping.columns) {
            if (column.kind == GroupingColumn::Kind::Count) {
                member.columns.push_back(-1);
                continue;
            }
            const SqlPiece& expression = *member.grouping.item(column.inner);
            auto found = std::find(family->m_columns.begin(), family->m_columns.end(), expression);
            if (found == family->m_columns.end()) found = family->m_columns.insert(found, expression);
            member.columns.push_back(int(found - family->m_columns.begin()));
        }
        family->m_members.push_back(std::move(member));
    }
    std::erase_if(families, [](const auto& family) { return family->m_members.size() < 2; });
    return families;
}

bool SharedGrouping::serves(const QString& sql, const std::vector<QVariant>& values) const {
    return std::any_of(m_members.begin(), m_members.end(), [&](const Member& member) {
        return member.statement.sql == sql && member.statement.values == values;
    });
}

data::BoundStatement SharedGrouping::innerStatement() const {
    data::BoundStatement inner;
    QStringList columns;
    for (const SqlPiece& column : m_columns) {
        columns << column.text();
        inner.values.insert(inner.values.end(), column.values.begin(), column.values.end());
    }
    QStringList sources;
    for (const SqlPiece& source : m_sources) {
        sources << source.text();
        inner.values.insert(inner.values.end(), source.values.begin(), source.values.end());
    }
    inner.sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u", "), sources.join(u' '));
    const auto append = [&](QStringView keyword, const SqlPiece& piece) {
        if (piece.isEmpty()) return;
        inner.sql += keyword;
        inner.sql += piece.text();
        inner.values.insert(inner.values.end(), piece.values.begin(), piece.values.end());
    };
    append(u" WHERE ", m_condition);
    append(u" ORDER BY ", m_order);
    return inner;
}

std::unique_ptr<data::ResultCursor> SharedGrouping::open(sqlite3* db, const QString& sql, const std::vector<QVariant>& values) {
    const std::lock_guard lock(m_lock);
    if (!m_readAlone && !m_members.front().result) read(db);
    if (m_readAlone) return nullptr;
    for (const Member& member : m_members)
        if (member.statement.sql == sql && member.statement.values == values)
            return std::make_unique<ResultRows>(member.result, member.result->names, member.result->types, member.result->rows);
    return nullptr;
}

void SharedGrouping::read(sqlite3* db) {
    // What the engine cannot run together here, each member runs alone, and meets there any
    // error its own text has.
    const data::BoundStatement inner = innerStatement();
    const Statement statement = prepare(db, inner.sql);
    if (!statement) return void(m_readAlone = true);
    for (size_t i = 0; i < inner.values.size(); ++i) bindValue(db, statement.get(), int(i) + 1, inner.values[i]);

    std::vector<Result> results(m_members.size());
    for (size_t m = 0; m < m_members.size(); ++m) {
        const Member& member = m_members[m];
        const Statement own = prepare(db, member.statement.sql);
        if (!own) return void(m_readAlone = true);
        for (int column = 0; column < sqlite3_column_count(own.get()); ++column) {
            results[m].names << QString::fromUtf8(sqlite3_column_name(own.get(), column)).remove(u'"');
            const char* declared = sqlite3_column_decltype(own.get(), column);
            results[m].types.push_back(data::parseDeclaredType(QString::fromUtf8(declared ? declared : "")));
        }
        for (size_t c = 0; c < member.columns.size(); ++c)
            if (member.grouping.columns[c].kind == GroupingColumn::Kind::Key &&
                !comparesBytes(db, statement.get(), member.columns[c], m_columns[size_t(member.columns[c])]))
                return void(m_readAlone = true);
    }

    std::vector<std::unordered_map<std::string, Group, KeyHash, std::equal_to<>>> groups(m_members.size());
    std::string key;
    // Each summed column's value of the row, converted once for every member that sums it.
    std::vector<ExactSum> terms(m_columns.size());
    std::vector<bool> termTaken(m_columns.size());
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) throwSqliteError(db);
        std::fill(termTaken.begin(), termTaken.end(), false);
        for (size_t m = 0; m < m_members.size(); ++m) {
            const Member& member = m_members[m];
            // The keys as one string: for each, a null mark or its length and bytes.
            key.clear();
            for (size_t c = 0; c < member.columns.size(); ++c) {
                if (member.grouping.columns[c].kind != GroupingColumn::Kind::Key) continue;
                const int column = member.columns[c];
                const int type = sqlite3_column_type(statement.get(), column);
                if (type == SQLITE_NULL) {
                    key += '\0';
                    continue;
                }
                // Numbers group and order by value across integer and real: not done here.
                if (type != SQLITE_TEXT) return void(m_readAlone = true);
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
                const auto length = uint32_t(sqlite3_column_bytes(statement.get(), column));
                key += '\1';
                key.append(reinterpret_cast<const char*>(&length), sizeof length);
                key.append(text, length);
            }
            auto found = groups[m].find(std::string_view(key));
            if (found == groups[m].end()) {
                Group group;
                for (size_t c = 0; c < member.columns.size(); ++c) {
                    if (member.grouping.columns[c].kind == GroupingColumn::Kind::Sum) group.sums.emplace_back();
                    if (member.grouping.columns[c].kind != GroupingColumn::Kind::Key) continue;
                    const int column = member.columns[c];
                    if (sqlite3_column_type(statement.get(), column) == SQLITE_NULL)
                        group.keys.emplace_back();
                    else
                        group.keys.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column)),
                                                            size_t(sqlite3_column_bytes(statement.get(), column))));
                }
                found = groups[m].emplace(key, std::move(group)).first;
            }
            Group& group = found->second;
            ++group.count;
            for (size_t c = 0, s = 0; c < member.columns.size(); ++c) {
                if (member.grouping.columns[c].kind != GroupingColumn::Kind::Sum) continue;
                const auto column = size_t(member.columns[c]);
                if (!termTaken[column]) {
                    terms[column] = {};
                    terms[column].take(sqlite3_column_value(statement.get(), int(column)));
                    termTaken[column] = true;
                }
                group.sums[s++].add(terms[column]);
            }
        }
    }

    for (size_t m = 0; m < m_members.size(); ++m) {
        Member& member = m_members[m];
        // Where each ordered key stands among the group's keys.
        QStringList keyNames;
        for (const GroupingColumn& column : member.grouping.columns)
            if (column.kind == GroupingColumn::Kind::Key) keyNames << column.inner.toUpper();
        std::vector<const Group*> ordered;
        for (const auto& entry : groups[m]) ordered.push_back(&entry.second);
        std::sort(ordered.begin(), ordered.end(), [&](const Group* a, const Group* b) {
            for (const OrderTerm& term : member.grouping.order) {
                const size_t k = size_t(keyNames.indexOf(term.key.toUpper()));
                const auto& x = a->keys[k];
                const auto& y = b->keys[k];
                if (x == y) continue;
                if (!x || !y) return term.nullsLast ? bool(x) : bool(y);
                return term.descending ? *y < *x : *x < *y;
            }
            return false;
        });
        for (const Group* group : ordered) {
            std::vector<QVariant> row;
            size_t k = 0;
            size_t s = 0;
            for (const GroupingColumn& column : member.grouping.columns) {
                switch (column.kind) {
                case GroupingColumn::Kind::Key: {
                    const auto& value = group->keys[k++];
                    row.push_back(value ? QVariant(QString::fromUtf8(value->data(), qsizetype(value->size()))) : QVariant());
                    break;
                }
                case GroupingColumn::Kind::Count: row.push_back(group->count); break;
                case GroupingColumn::Kind::Sum: row.push_back(group->sums[s++].result()); break;
                }
            }
            results[m].rows.push_back(std::move(row));
        }
    }
    for (size_t m = 0; m < m_members.size(); ++m) m_members[m].result = std::make_shared<const Result>(std::move(results[m]));
    ++m_readings;
}

}  // namespace r214::embedded
