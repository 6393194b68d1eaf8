#pragma once

#include "data/backend.h"
#include "embedded/grouping_statement.h"
#include "embedded/sqlite_connection.h"

#include <vector>

namespace r214::embedded {

// A plain select (see PlainSelect) ordered by columns of its first table, cut into stretches of
// that order: each stretch is the statement restricted to a range of those columns, so the rows
// of the stretches read one after another are exactly the statement's rows. The ranges are cut
// where the first table's rows the statement can reach (those its top-level equalities on that
// table let through) fall into about equal parts, as the connection reads them now.
//
// Only where nothing can slip between the ranges: every join inner or left (a right or full join
// would bring rows without a first-table row), the order ascending over plain columns, and none
// of those columns null in the reachable rows (a null is no range's). Empty when the statement is
// of no such form, or its reachable rows are too few for two stretches that pay; at most that
// many stretches.
struct OrderedStretches {
    // Each a condition on the first table's column: the stretch is the select with its condition
    // narrowed to it (see narrowedCondition).
    std::vector<SqlPiece> ranges;
    std::vector<data::BoundStatement> statements;
};
OrderedStretches splitInOrder(const SqliteConnection& connection, const data::BoundStatement& statement, int stretches);

// ( condition ) AND range, or the range alone.
SqlPiece narrowedCondition(const SqlPiece& condition, const SqlPiece& range);

}  // namespace r214::embedded
