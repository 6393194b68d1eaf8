#pragma once

#include "data/backend.h"
#include "embedded/grouping_statement.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace r214::embedded {

class SqliteCursor;
class SqliteCursors;

// Grouping statements of one run (see GroupingStatement) that group the same inner rows: the
// same condition with the same values and the same order, the same sources but for outer joins
// on a unique key, which neither add nor drop a row. Those rows are read once for all of them,
// and every member's groups are counted, summed and ordered in that one pass as the engine would
// do it for each alone. The reading is that of a plain select announced with them over the same
// rows (the listing the groupings sum up), the feeder, when it is read to its end before a
// member is asked for; else the first member asked for reads them, on its connection.
class SharedGrouping : public std::enable_shared_from_this<SharedGrouping> {
public:
    // The families of two members or more among the statements, each with its feeder if one is
    // there; db sees the tables they read. Each reading a family makes apart from its feeder is
    // counted in readings.
    static std::vector<std::shared_ptr<SharedGrouping>> among(sqlite3* db, const std::vector<data::BoundStatement>& statements,
                                                             std::atomic<int>& readings);
    ~SharedGrouping();

    // Whether the statement is a member, the feeder or a stretch of it; the feeder.
    bool serves(const QString& sql, const std::vector<QVariant>& values) const;
    bool isFeeder(const QString& sql, const std::vector<QVariant>& values) const;
    // Has the feeder read in stretches of its order, as these statements, each its select
    // narrowed to one of the ranges (see rangesInOrder): each stretch's rows, read on any
    // connection, feed groups of their own, and the groups of all of them are the family's once
    // every stretch has been read to its end. A stretch not read to its end leaves the groups to
    // be read when a member is asked for.
    void feedInStretches(const std::vector<SqlPiece>& ranges, const std::vector<data::BoundStatement>& statements);
    // The feeder's rows, read on db with the members' columns beside, each row adding to their
    // groups; null (run it as it is) once the groups are known or while another reading feeds
    // them. A member's rows: read on db with every other member's, unless known (a connection
    // asking meanwhile waits for that reading). Null when the rows hold what one pass cannot group
    // exactly as the engine would, a key that is a number for one: each member then runs alone.
    // Throws the engine's error; a failed reading is tried again at the next request.
    std::unique_ptr<data::ResultCursor> open(sqlite3* db, SqliteCursors& cursors, const QString& sql,
                                             const std::vector<QVariant>& values);

    // A member's columns, their declared types and its rows, as its statement gives them.
    struct Result {
        QStringList names;
        std::vector<data::ColumnType> types;
        std::vector<std::vector<QVariant>> rows;
    };

private:
    struct Member;
    // A plain select over the family's rows whose reading the groups come with: it is read with
    // the family's columns it lacks beside its own, over the family's sources.
    struct Feeder {
        data::BoundStatement statement;
        PlainSelect select;
    };
    struct Aggregation;
    explicit SharedGrouping(std::atomic<int>& readings);
    // The statement that reads every column a member groups or sums, after the feeder's own when
    // there is one, narrowed to a stretch's range if given; positions says where each of the
    // family's columns stands in it.
    data::BoundStatement reading(std::vector<int>& positions, const SqlPiece* range = nullptr) const;
    // The reading run on db, its columns' places in the aggregation; null (and each member runs
    // alone) when the engine refuses it.
    std::unique_ptr<SqliteCursor> openReading(sqlite3* db, SqliteCursors& cursors, Aggregation& aggregation,
                                              const SqlPiece* range);
    std::unique_ptr<data::ResultCursor> feed(sqlite3* db, SqliteCursors& cursors);
    std::unique_ptr<data::ResultCursor> feedStretch(sqlite3* db, SqliteCursors& cursors, size_t stretch);
    // Adds a stretch's groups to those of the stretches read before; the last one read makes the
    // members' results.
    void endStretch(Aggregation& groups, bool complete, int generation);
    void read(sqlite3* db);
    // The members' columns and types, and whether the statement's keys compare as one pass
    // compares them; false (and each member runs alone) when they do not.
    bool begin(sqlite3* db, sqlite3_stmt* statement, Aggregation& aggregation, std::vector<Result>& results);
    // Room in the aggregation for each member and each column.
    void makeRoom(Aggregation& aggregation) const;
    // Adds the statement's row to every member's groups; false when one pass cannot group it.
    bool add(sqlite3_stmt* statement, Aggregation& aggregation);
    void finish(Aggregation& aggregation, std::vector<Result>& results);

    std::vector<Member> m_members;
    std::optional<Feeder> m_feeder;
    bool m_feeding = false;
    std::vector<SqlPiece> m_columns;
    std::vector<SqlPiece> m_sources;
    SqlPiece m_condition;
    SqlPiece m_order;
    // The feeder's stretches, if it is read so; a new split starts a new generation, and what a
    // stretch of an earlier one reads counts for nothing.
    struct Stretch {
        data::BoundStatement statement;
        SqlPiece range;
        bool opened = false;
    };
    std::vector<Stretch> m_stretches;
    int m_stretchGeneration = 0;
    std::unique_ptr<Aggregation> m_stretchGroups;  // of the stretches read so far
    std::optional<std::vector<Result>> m_stretchResults;  // the members' columns, once described
    size_t m_stretchesRead = 0;
    bool m_stretchLeftUnread = false;
    mutable std::mutex m_lock;
    bool m_readAlone = false;
    std::atomic<int>& m_readings;
};

}  // namespace r214::embedded
