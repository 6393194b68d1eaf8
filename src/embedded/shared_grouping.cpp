/*
 * Answers several grouping statements that read the same rows from one reading, adding each row to
 * every statement's groups in memory. among sorts the statements into families of at least two and
 * may attach a plain select as feeder. open then serves a statement: a member gets finished rows,
 * while a feeder, whole or in stretches, gets its own rows, which fill the groups on their way.
 * The readings share begin, add and finish, the last giving every member its result. Whatever
 * cannot be matched exactly sets m_readAlone, after which open returns null. m_lock guards what
 * the readings share.
 */
#include "embedded/shared_grouping.h"

#include "data/error.h"
#include "embedded/exact_sum.h"
#include "embedded/ordered_split.h"
#include "embedded/sqlite_connection.h"
#include "embedded/sqlite_cursor.h"

#include <algorithm>
#include <functional>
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
    // Field 5 of table_info is 0 outside the primary key, else the column's place in it. A key of
    // two columns leaves keys at 2, and so proves neither of them unique alone.
    while (info && sqlite3_step(info.get()) == SQLITE_ROW)
        if (sqlite3_column_int(info.get(), 5) > 0) {
            ++keys;
            isKey = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)))
                        .compare(column, Qt::CaseInsensitive) == 0;
        }
    if (keys == 1 && isKey) return true;
    Statement indexes = prepare(db, QStringLiteral("PRAGMA %1index_list(\"%2\")").arg(prefix, table));
    while (indexes && sqlite3_step(indexes.get()) == SQLITE_ROW) {
        // Field 2 of index_list tells whether the index is unique; any other index proves nothing.
        if (sqlite3_column_int(indexes.get(), 2) == 0) continue;
        const QString index = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 1)));
        Statement columns = prepare(db, QStringLiteral("PRAGMA %1index_info(\"%2\")").arg(prefix, index));
        QStringList names;
        while (columns && sqlite3_step(columns.get()) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 2)));
        // A unique index over two columns lets each of them repeat, so only an index of one column
        // counts.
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
    // Steps past the word only when it matches, so an optional word such as OUTER can be tried and
    // left.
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
    // From here the join needs six more words: alias, ON, alias, dot, column and equals sign. In
    // LEFT JOIN t x ON x . id = a . b, at is 3 here and the expression starts at 9.
    if (at + 6 > w.size()) return false;
    const QString alias = w[at++];
    if (!take(u"ON") || w[at++].compare(alias, Qt::CaseInsensitive) != 0 || !take(u".")) return false;
    const QString column = w[at++];
    if (!take(u"=") || at >= w.size()) return false;
    // An expression that names the alias would vary with the partner row, and the unique column
    // would no longer limit the partners to one.
    for (qsizetype i = at; i < w.size(); ++i)
        if (w[i].compare(alias, Qt::CaseInsensitive) == 0) return false;
    // uniqueColumn puts its own quotes around the schema and the table.
    for (QString* name : {&schema, &table}) *name = name->remove(u'"');
    return uniqueColumn(db, schema, table, column);
}

// The sources of a family that reads both: the longer, when the shorter begins it and what the
// longer adds keeps every row.
std::optional<std::vector<SqlPiece>> commonSources(sqlite3* db, const std::vector<SqlPiece>& a, const std::vector<SqlPiece>& b) {
    const std::vector<SqlPiece>& shorter = a.size() <= b.size() ? a : b;
    const std::vector<SqlPiece>& longer = a.size() <= b.size() ? b : a;
    // The shared part must agree piece by piece and in order; only the tail may differ. With
    // sources of two and four pieces, the third and fourth are the ones keepsEveryRow has to
    // accept.
    if (!std::equal(shorter.begin(), shorter.end(), longer.begin())) return std::nullopt;
    for (size_t i = shorter.size(); i < longer.size(); ++i)
        if (!keepsEveryRow(db, longer[i])) return std::nullopt;
    return longer;
}

// Whether the engine compares a grouped column's texts byte by byte, as the one pass does: a
// column of a table declared without another collation, or an expression that names none.
bool comparesBytes(sqlite3* db, sqlite3_stmt* statement, int column, const SqlPiece& expression) {
    // The engine names a table only for a result that is a plain column; an expression gives null
    // and goes on to the test of its words.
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

// The keys stay here as separate values because finish sorts and writes them one by one, which the
// map's joined key string does not serve.
struct Group {
    std::vector<std::optional<std::string>> keys;  // a null key is empty
    qint64 count = 0;
    std::vector<ExactSum> sums;  // one for each SUM column, in order
};

// is_transparent, together with std::equal_to<> in the map, allows a search by string_view without
// building a std::string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};

}  // namespace

// The members' groups so far, from the rows of one reading.
struct SharedGrouping::Aggregation {
    // Where each of the family's columns stands in the statement read.
    std::vector<int> positions;
    // One map for each member, in the order of m_members; its key is the joined string that add
    // builds.
    std::vector<std::unordered_map<std::string, Group, KeyHash, std::equal_to<>>> groups;
    std::string key;
    // Each summed column's value of the row, converted once for every member that sums it.
    std::vector<ExactSum> terms;
    // Whether terms holds the present row's value, by family column; add clears it at each row.
    std::vector<bool> termTaken;
};

struct SharedGrouping::Member {
    data::BoundStatement statement;
    GroupingStatement grouping;
    // For each output column, the family's column it reads; -1 for the count.
    std::vector<int> columns;
    // Null until finish, which fills it for all members, so the first member's result speaks for
    // the whole family.
    std::shared_ptr<const Result> result;
};

namespace {

// The feeder's own rows, as its statement gives them, each one added to the family's groups as
// it passes; the groups are complete when the last has passed.
class FeedingRows final : public data::ResultCursor {
public:
    // add is called with the cursor standing on the new row. end is called once in the life of the
    // object: with true after the last row, with false when add refuses a row or the rows are
    // dropped early.
    FeedingRows(std::unique_ptr<SqliteCursor> rows, int columns, std::function<bool()> add, std::function<void(bool)> end)
        : m_rows(std::move(rows)), m_columns(columns), m_add(std::move(add)), m_end(std::move(end)) {}
    ~FeedingRows() override {
        // A caller that stops early leaves the groups short of rows; false keeps them from
        // becoming results.
        if (!m_ended) m_end(false);
    }

    // The columns that the reading appends for the groups lie beyond this count, so the caller
    // sees only the feeder's own.
    int columnCount() const override { return m_columns; }
    QString columnName(int column) const override { return m_rows->columnName(column); }
    data::ColumnType columnType(int column) const override { return m_rows->columnType(column); }
    bool next() override {
        const bool row = m_rows->next();
        if (m_ended) return row;
        // A row that m_add refuses still goes to the caller: only the grouping ends, and later
        // rows pass straight through.
        if (!row || !m_add()) {
            m_ended = true;
            m_end(!row);
        }
        return row;
    }
    QVariant value(int column) const override { return m_rows->value(column); }
    data::CellView cell(int column) const override { return m_rows->cell(column); }
    data::CellView cellToCopy(int column) const override { return m_rows->cellToCopy(column); }
    int rowsAffected() const override { return 0; }

private:
    std::unique_ptr<SqliteCursor> m_rows;
    int m_columns;
    std::function<bool()> m_add;
    std::function<void(bool)> m_end;
    bool m_ended = false;
};

}  // namespace

namespace {

// A member's rows as the engine would hand them over.
class ResultRows final : public data::ResultCursor {
public:
    // Shares the result, so the rows stay readable even when the family is gone.
    explicit ResultRows(std::shared_ptr<const SharedGrouping::Result> result) : m_result(std::move(result)) {}

    int columnCount() const override { return int(m_result->names.size()); }
    QString columnName(int column) const override { return m_result->names.at(column); }
    data::ColumnType columnType(int column) const override { return m_result->types.at(size_t(column)); }
    bool next() override { return ++m_row < m_result->rows.size(); }
    QVariant value(int column) const override {
        return m_row < m_result->rows.size() ? m_result->rows[m_row].at(size_t(column)) : QVariant();
    }
    int rowsAffected() const override { return 0; }

private:
    std::shared_ptr<const SharedGrouping::Result> m_result;
    // The first next() wraps this to 0. Until then it lies past every row, so value gives an empty
    // QVariant, as it does after the last row.
    size_t m_row = size_t(-1);
};

// The same text with other values is another statement, with other rows.
bool isStatement(const data::BoundStatement& statement, const QString& sql, const std::vector<QVariant>& values) {
    return statement.sql == sql && statement.values == values;
}

}  // namespace

SharedGrouping::SharedGrouping(std::atomic<int>& readings) : m_readings(readings) {}

SharedGrouping::~SharedGrouping() = default;

// The grouping statements form the families first. The plain selects wait until that is done,
// because a family's sources can still grow while members join, and a feeder is measured against
// the final ones.
std::vector<std::shared_ptr<SharedGrouping>> SharedGrouping::among(sqlite3* db, const std::vector<data::BoundStatement>& statements,
                                                                   std::atomic<int>& readings) {
    std::vector<std::shared_ptr<SharedGrouping>> families;
    std::vector<std::pair<data::BoundStatement, PlainSelect>> selects;
    for (const data::BoundStatement& statement : statements) {
        std::optional<GroupingStatement> grouping = parseGroupingStatement(statement.sql, statement.values);
        if (!grouping) {
            if (auto select = parsePlainSelect(statement.sql, statement.values)) selects.push_back({statement, std::move(*select)});
            continue;
        }
        const PlainSelect& inner = grouping->inner;
        std::shared_ptr<SharedGrouping> family;
        for (const auto& candidate : families) {
            if (candidate->m_condition != inner.condition || candidate->m_order != inner.order) continue;
            if (auto sources = commonSources(db, candidate->m_sources, inner.sources)) {
                // Longer sources suit the members already taken too, because each added join keeps
                // every row and gives it at most one partner.
                candidate->m_sources = std::move(*sources);
                family = candidate;
                break;
            }
        }
        if (!family) {
            family = std::shared_ptr<SharedGrouping>(new SharedGrouping(readings));
            family->m_sources = inner.sources;
            family->m_condition = inner.condition;
            family->m_order = inner.order;
            families.push_back(family);
        }
        Member member{statement, std::move(*grouping), {}, nullptr};
        for (const GroupingColumn& column : member.grouping.columns) {
            if (column.kind == GroupingColumn::Kind::Count) {
                member.columns.push_back(-1);
                continue;
            }
            const SqlPiece& expression = *member.grouping.inner.item(column.inner);
            // Members share the place of an equal expression: when two of them sum the same one,
            // both get its index, and the reading selects it once.
            auto found = std::find(family->m_columns.begin(), family->m_columns.end(), expression);
            if (found == family->m_columns.end()) found = family->m_columns.insert(found, expression);
            member.columns.push_back(int(found - family->m_columns.begin()));
        }
        family->m_members.push_back(std::move(member));
    }
    // A single statement gains nothing from sharing. From here on each family has a first member,
    // which open reads without asking.
    std::erase_if(families, [](const auto& family) { return family->m_members.size() < 2; });
    // A select that reads the rows a family groups, in the same order, feeds it.
    for (auto& [statement, select] : selects)
        for (const auto& family : families) {
            if (family->m_feeder || family->m_condition != select.condition || family->m_order != select.order) continue;
            auto sources = commonSources(db, family->m_sources, select.sources);
            // A select with more joins than the family gives the longer sources here and is
            // refused; one with fewer is read with the family's sources instead.
            if (!sources || *sources != family->m_sources) continue;
            // A family keeps the first select that fits. The break has to follow, since select has
            // been moved from and cannot feed a second family.
            family->m_feeder = Feeder{statement, std::move(select)};
            break;
        }
    return families;
}

// True does not promise rows: open can still return null for the same statement, for example once
// m_readAlone is set.
bool SharedGrouping::serves(const QString& sql, const std::vector<QVariant>& values) const {
    const std::lock_guard lock(m_lock);
    return isFeeder(sql, values) ||
           std::any_of(m_members.begin(), m_members.end(),
                       [&](const Member& member) { return isStatement(member.statement, sql, values); }) ||
           std::any_of(m_stretches.begin(), m_stretches.end(),
                       [&](const Stretch& stretch) { return isStatement(stretch.statement, sql, values); });
}

// Starts a new split and drops the groups and the count of an earlier one. There must be a
// statement for each range, in the same order; at throws when one is lacking.
void SharedGrouping::feedInStretches(const std::vector<SqlPiece>& ranges, const std::vector<data::BoundStatement>& statements) {
    const std::lock_guard lock(m_lock);
    m_stretches.clear();
    for (size_t i = 0; i < ranges.size(); ++i) m_stretches.push_back({statements.at(i), ranges[i]});
    // Rows of the earlier split may still be open; their endStretch sees the older number and
    // leaves the new groups alone.
    ++m_stretchGeneration;
    m_stretchGroups.reset();
    m_stretchesRead = 0;
    m_stretchLeftUnread = false;
}

bool SharedGrouping::isFeeder(const QString& sql, const std::vector<QVariant>& values) const {
    return m_feeder && isStatement(m_feeder->statement, sql, values);
}

// The feeder's columns come first, in their own order, so its caller finds them at their usual
// places. If the feeder writes a, b and the family needs b, c, the statement reads a, b, c and
// positions becomes 1, 2.
data::BoundStatement SharedGrouping::reading(std::vector<int>& positions, const SqlPiece* range) const {
    std::vector<SqlPiece> columns;
    if (m_feeder) columns = m_feeder->select.written;
    positions.clear();
    for (const SqlPiece& column : m_columns) {
        // A column the feeder reads already is read there.
        int position = -1;
        if (m_feeder)
            for (const PlainSelect::Item& item : m_feeder->select.items)
                if (item.expression == column) {
                    position = int(item.position);
                    break;
                }
        if (position < 0) {
            position = int(columns.size());
            columns.push_back(column);
        }
        positions.push_back(position);
    }
    return composeSelect(columns, m_sources, range ? narrowedCondition(m_condition, *range) : m_condition, m_order);
}

// Null means that the statement is not served from the family. The lock is held through a whole
// read, so a second member asked meanwhile waits and then takes the finished result.
std::unique_ptr<data::ResultCursor> SharedGrouping::open(sqlite3* db, SqliteCursors& cursors, const QString& sql,
                                                         const std::vector<QVariant>& values) {
    const std::lock_guard lock(m_lock);
    if (isFeeder(sql, values)) {
        // One reading feeds the groups at a time, and none once they are known.
        if (m_readAlone || m_members.front().result || m_feeding) return nullptr;
        return feed(db, cursors);
    }
    for (size_t stretch = 0; stretch < m_stretches.size(); ++stretch)
        if (isStatement(m_stretches[stretch].statement, sql, values)) {
            // A stretch read again feeds nothing: its rows are counted once.
            if (m_readAlone || m_members.front().result || m_stretchLeftUnread || m_stretches[stretch].opened) return nullptr;
            return feedStretch(db, cursors, stretch);
        }
    // A feeder still passing its rows does not hold this up: the member reads for itself, and the
    // feeder's next row finds the result and stops adding.
    if (!m_readAlone && !m_members.front().result) read(db);
    if (m_readAlone) return nullptr;
    for (const Member& member : m_members)
        if (isStatement(member.statement, sql, values)) return std::make_unique<ResultRows>(member.result);
    return nullptr;
}

// Opens the family's statement and fills the aggregation's positions to match it; a null range
// reads all the rows. The caller must hold the lock, since m_readAlone can be set here.
std::unique_ptr<SqliteCursor> SharedGrouping::openReading(sqlite3* db, SqliteCursors& cursors, Aggregation& aggregation,
                                                          const SqlPiece* range) {
    const data::BoundStatement statement = reading(aggregation.positions, range);
    try {
        return std::make_unique<SqliteCursor>(db, cursors, statement.sql, statement.values);
    } catch (const data::Error&) {
        // Read as it is, the statement meets again whatever this reading met.
        m_readAlone = true;
        return nullptr;
    }
}

std::unique_ptr<data::ResultCursor> SharedGrouping::feed(sqlite3* db, SqliteCursors& cursors) {
    auto aggregation = std::make_shared<Aggregation>();
    std::unique_ptr<SqliteCursor> rows = openReading(db, cursors, *aggregation, nullptr);
    if (!rows) return nullptr;
    std::vector<Result> results(m_members.size());
    if (!begin(db, rows->statement(), *aggregation, results)) return nullptr;
    // Set only when nothing above has failed. The end callback clears it, also for rows dropped
    // early, so that the feeder can be tried again with new groups.
    m_feeding = true;
    // Taken before rows is moved. It can be used in the callback because the cursor it came from
    // lives in the same FeedingRows.
    sqlite3_stmt* const row = rows->statement();
    auto pending = std::make_shared<std::vector<Result>>(std::move(results));
    // The rows may outlive the run's hold on the family: they keep it.
    const std::shared_ptr<SharedGrouping> self = shared_from_this();
    return std::make_unique<FeedingRows>(
        std::move(rows), int(m_feeder->select.written.size()),
        [self, aggregation, row] {
            const std::lock_guard lock(self->m_lock);
            // Another reading may have finished first. This one's groups are then not needed, and
            // false ends the adding, not the rows.
            if (self->m_readAlone || self->m_members.front().result) return false;
            if (!self->add(row, *aggregation)) self->m_readAlone = true;
            return !self->m_readAlone;
        },
        [self, aggregation, pending](bool complete) {
            const std::lock_guard lock(self->m_lock);
            self->m_feeding = false;
            // Asked again under the lock, because a member's own reading can finish between the
            // last row's add and this call.
            if (complete && !self->m_readAlone && !self->m_members.front().result) self->finish(*aggregation, *pending);
        });
}

std::unique_ptr<data::ResultCursor> SharedGrouping::feedStretch(sqlite3* db, SqliteCursors& cursors, size_t stretch) {
    auto aggregation = std::make_shared<Aggregation>();
    std::unique_ptr<SqliteCursor> rows = openReading(db, cursors, *aggregation, &m_stretches[stretch].range);
    if (!rows) return nullptr;
    // The members' columns are described once, by the first stretch opened.
    if (m_stretchResults) {
        // Every stretch reads the same columns, so the collation checks made for the first hold
        // here too and only the room is lacking.
        makeRoom(*aggregation);
    } else {
        std::vector<Result> results(m_members.size());
        if (!begin(db, rows->statement(), *aggregation, results)) return nullptr;
        m_stretchResults = std::move(results);
    }
    m_stretches[stretch].opened = true;
    sqlite3_stmt* const row = rows->statement();
    const std::shared_ptr<SharedGrouping> self = shared_from_this();
    const int generation = m_stretchGeneration;
    // A stretch's groups are its own until it ends: its rows are added without the family's lock,
    // beside the other stretches' on their connections.
    return std::make_unique<FeedingRows>(
        std::move(rows), int(m_feeder->select.written.size()),
        [self, aggregation, row] {
            // add only reads the members and the family's columns, which do not change after
            // among, and writes to this stretch's aggregation alone. m_readAlone is shared, so
            // setting it takes the lock.
            if (self->add(row, *aggregation)) return true;
            const std::lock_guard lock(self->m_lock);
            self->m_readAlone = true;
            return false;
        },
        [self, aggregation, generation](bool complete) {
            const std::lock_guard lock(self->m_lock);
            self->endStretch(*aggregation, complete, generation);
        });
}

// Runs under the family's lock. One stretch left unread spoils the whole split, as its rows would
// be missing from the totals; the groups of the other stretches are then dropped as well.
void SharedGrouping::endStretch(Aggregation& groups, bool complete, int generation) {
    if (generation != m_stretchGeneration) return;
    if (!complete) m_stretchLeftUnread = true;
    if (m_readAlone || m_members.front().result || m_stretchLeftUnread) return;
    if (!m_stretchGroups) {
        // The first stretch to end, whichever it is, hands over its maps whole.
        m_stretchGroups = std::make_unique<Aggregation>(std::move(groups));
    } else {
        for (size_t m = 0; m < groups.groups.size(); ++m)
            for (auto& [key, group] : groups.groups[m]) {
                // try_emplace moves the group only when the key is new; otherwise group is
                // untouched and can still be read below. A key counted 3 in one stretch and 2 in
                // another ends at 5.
                const auto [found, added] = m_stretchGroups->groups[m].try_emplace(key, std::move(group));
                if (added) continue;
                found->second.count += group.count;
                for (size_t s = 0; s < group.sums.size(); ++s) found->second.sums[s].add(group.sums[s]);
            }
    }
    // Of four stretches the first three to end return here; only the last one makes the results.
    if (++m_stretchesRead < m_stretches.size()) return;
    // The members' columns stay described for a later split of the same family.
    std::vector<Result> results = *m_stretchResults;
    finish(*m_stretchGroups, results);
}

// The family's own reading, for a member asked while no feeder has completed the groups. It hands
// no rows on, and runs to the end under the lock that open holds.
void SharedGrouping::read(sqlite3* db) {
    Aggregation aggregation;
    const data::BoundStatement inner = reading(aggregation.positions);
    // What the engine cannot run together here, each member runs alone, and meets there any
    // error its own text has.
    const Statement statement = prepare(db, inner.sql);
    if (!statement) return void(m_readAlone = true);
    // SQLite numbers its parameters from 1, the vector from 0.
    for (size_t i = 0; i < inner.values.size(); ++i) bindValue(db, statement.get(), int(i) + 1, inner.values[i]);
    std::vector<Result> results(m_members.size());
    if (!begin(db, statement.get(), aggregation, results)) return;
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE) break;
        // An error midway leaves the members without results and m_readAlone unset, so the next
        // open of a member reads anew.
        if (step != SQLITE_ROW) throwSqliteError(db);
        if (!add(statement.get(), aggregation)) return void(m_readAlone = true);
    }
    finish(aggregation, results);
    // Only a finished reading of this kind counts; groups fed by a select add nothing here.
    ++m_readings;
}

// Prepares each member's own statement without stepping it, just to learn the names and declared
// types its columns would have. results must hold one entry for each member. False comes with
// m_readAlone set.
bool SharedGrouping::begin(sqlite3* db, sqlite3_stmt* statement, Aggregation& aggregation, std::vector<Result>& results) {
    for (size_t m = 0; m < m_members.size(); ++m) {
        const Member& member = m_members[m];
        const Statement own = prepare(db, member.statement.sql);
        if (!own) return m_readAlone = true, false;
        for (int column = 0; column < sqlite3_column_count(own.get()); ++column) {
            results[m].names << QString::fromUtf8(sqlite3_column_name(own.get(), column)).remove(u'"');
            // A computed column such as a sum has no declared type and gives null here.
            const char* declared = sqlite3_column_decltype(own.get(), column);
            results[m].types.push_back(data::parseDeclaredType(QString::fromUtf8(declared ? declared : "")));
        }
        // The kind is tested before anything is indexed, since a count's -1 must not become an
        // index. Only keys are compared as texts, so sums need no check.
        for (size_t c = 0; c < member.columns.size(); ++c)
            if (member.grouping.columns[c].kind == GroupingColumn::Kind::Key &&
                !comparesBytes(db, statement, aggregation.positions[size_t(member.columns[c])], m_columns[size_t(member.columns[c])]))
                return m_readAlone = true, false;
    }
    makeRoom(aggregation);
    return true;
}

// add indexes these vectors without checking, so they must have their sizes before the first row.
void SharedGrouping::makeRoom(Aggregation& aggregation) const {
    aggregation.groups.resize(m_members.size());
    aggregation.terms.resize(m_columns.size());
    aggregation.termTaken.resize(m_columns.size());
}

// The statement must stand on a row. False means that a key is neither text nor null; members
// before it have then already counted the row, so the whole aggregation has to be dropped.
bool SharedGrouping::add(sqlite3_stmt* statement, Aggregation& aggregation) {
    std::fill(aggregation.termTaken.begin(), aggregation.termTaken.end(), false);
    std::string& key = aggregation.key;
    for (size_t m = 0; m < m_members.size(); ++m) {
        const Member& member = m_members[m];
        // The keys as one string: for each, a null mark or its length and bytes.
        key.clear();
        // For the keys "ab" and null the string has 8 bytes: the mark 1, four bytes of length, a,
        // b and the mark 0. Without the length, a text that holds a mark byte could run into the
        // next key and join two groups.
        for (size_t c = 0; c < member.columns.size(); ++c) {
            if (member.grouping.columns[c].kind != GroupingColumn::Kind::Key) continue;
            // Looked up once for its type, bytes and size; the connection is one thread's.
            sqlite3_value* value = sqlite3_column_value(statement, aggregation.positions[size_t(member.columns[c])]);
            const int type = sqlite3_value_type(value);
            if (type == SQLITE_NULL) {
                key += '\0';
                continue;
            }
            // Numbers group and order by value across integer and real: not done here.
            if (type != SQLITE_TEXT) return false;
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const auto length = uint32_t(sqlite3_value_bytes(value));
            key += '\1';
            key.append(reinterpret_cast<const char*>(&length), sizeof length);
            key.append(text, length);
        }
        auto found = aggregation.groups[m].find(std::string_view(key));
        // A new group gets a place for each of its sums now, so the loop further down can index
        // them.
        if (found == aggregation.groups[m].end()) {
            Group group;
            for (size_t c = 0; c < member.columns.size(); ++c) {
                if (member.grouping.columns[c].kind == GroupingColumn::Kind::Sum) group.sums.emplace_back();
                if (member.grouping.columns[c].kind != GroupingColumn::Kind::Key) continue;
                const int column = aggregation.positions[size_t(member.columns[c])];
                if (sqlite3_column_type(statement, column) == SQLITE_NULL)
                    group.keys.emplace_back();
                else
                    group.keys.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                                        size_t(sqlite3_column_bytes(statement, column))));
            }
            // The map keeps a copy of key, whose buffer is cleared for the next member.
            found = aggregation.groups[m].emplace(key, std::move(group)).first;
        }
        Group& group = found->second;
        ++group.count;
        // s moves only on a sum column, to keep step with group.sums, which has no places for keys
        // and counts.
        for (size_t c = 0, s = 0; c < member.columns.size(); ++c) {
            if (member.grouping.columns[c].kind != GroupingColumn::Kind::Sum) continue;
            const auto column = size_t(member.columns[c]);
            // If three members sum this column, the first takes the value from the row and the
            // other two add the same term.
            if (!aggregation.termTaken[column]) {
                aggregation.terms[column] = {};
                aggregation.terms[column].take(sqlite3_column_value(statement, aggregation.positions[column]));
                aggregation.termTaken[column] = true;
            }
            group.sums[s++].add(aggregation.terms[column]);
        }
    }
    return true;
}

// Turns the groups into sorted rows and makes them the members' results. It must come after the
// last row: once the results are there, no reading is finished into them again.
void SharedGrouping::finish(Aggregation& aggregation, std::vector<Result>& results) {
    for (size_t m = 0; m < m_members.size(); ++m) {
        Member& member = m_members[m];
        // Where each ordered key stands among the group's keys.
        QStringList keyNames;
        for (const GroupingColumn& column : member.grouping.columns)
            if (column.kind == GroupingColumn::Kind::Key) keyNames << column.inner.toUpper();
        // These pointers go into the map's entries, so the map must stay as it is until the rows
        // are built.
        std::vector<const Group*> ordered;
        for (const auto& entry : aggregation.groups[m]) ordered.push_back(&entry.second);
        std::sort(ordered.begin(), ordered.end(), [&](const Group* a, const Group* b) {
            for (const OrderTerm& term : member.grouping.order) {
                // Relies on the order naming only key columns. Both sides are in upper case, so
                // the case of a name does not matter.
                const size_t k = size_t(keyNames.indexOf(term.key.toUpper()));
                const auto& x = a->keys[k];
                const auto& y = b->keys[k];
                if (x == y) continue;
                // Just one of the two is null here. With nullsLast the group that has a value goes
                // first, otherwise the null one; descending plays no part.
                if (!x || !y) return term.nullsLast ? bool(x) : bool(y);
                // std::string compares as unsigned bytes, which is the order of BINARY; this is
                // why begin refuses keys with another collation.
                return term.descending ? *y < *x : *x < *y;
            }
            // Groups equal in every ordered key have no set order among themselves.
            return false;
        });
        for (const Group* group : ordered) {
            std::vector<QVariant> row;
            size_t k = 0;
            size_t s = 0;
            // k and s walk the group's keys and sums in step with the output columns, so a key
            // standing between two sums shifts neither.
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
    // Results are handed out only when the rows of all members are built, because the first
    // member's result is taken as the sign that the family is done.
    for (size_t m = 0; m < m_members.size(); ++m) m_members[m].result = std::make_shared<const Result>(std::move(results[m]));
}

}  // namespace r214::embedded
