#pragma once

#include "data/backend.h"
#include "embedded/grouping_statement.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace r214::embedded {

// Grouping statements of one run (see GroupingStatement) that group the same inner rows: the
// same condition with the same values and the same order, the same sources but for outer joins
// on a unique key, which neither add nor drop a row. Those rows are read once for all of them,
// on whichever connection asks for one first, and every member's groups are counted, summed and
// ordered in that one pass as the engine would do it for each alone.
class SharedGrouping {
public:
    // The families of two members or more among the statements; db sees the tables they read.
    // Each reading the family makes is counted in readings.
    static std::vector<std::shared_ptr<SharedGrouping>> among(sqlite3* db, const std::vector<data::BoundStatement>& statements,
                                                             std::atomic<int>& readings);
    ~SharedGrouping();

    bool serves(const QString& sql, const std::vector<QVariant>& values) const;
    // A member's rows, read on db with every other member's the first time one of them is asked
    // for (a connection asking meanwhile waits for that reading). Null when the rows hold what
    // one pass cannot group exactly as the engine would, a key that is a number for one: each
    // member then runs alone. Throws the engine's error; a failed reading is tried again at the
    // next request.
    std::unique_ptr<data::ResultCursor> open(sqlite3* db, const QString& sql, const std::vector<QVariant>& values);

private:
    struct Result;
    struct Member;
    explicit SharedGrouping(std::atomic<int>& readings);
    // The inner statement that reads every column any member groups or sums.
    data::BoundStatement innerStatement() const;
    void read(sqlite3* db);

    std::vector<Member> m_members;
    std::vector<SqlPiece> m_columns;
    std::vector<SqlPiece> m_sources;
    SqlPiece m_condition;
    SqlPiece m_order;
    std::mutex m_lock;
    bool m_readAlone = false;
    std::atomic<int>& m_readings;
};

}  // namespace r214::embedded
