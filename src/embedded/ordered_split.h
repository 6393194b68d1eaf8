#pragma once

#include "data/backend.h"
#include "embedded/grouping_statement.h"
#include "embedded/sqlite_connection.h"

#include <vector>

namespace r214::embedded {

// The stretches of a split: each range a condition on the first table's column, and the select
// with its condition narrowed to it (see narrowedCondition).
struct OrderedStretches {
    std::vector<SqlPiece> ranges;
    std::vector<data::BoundStatement> statements;
};

// A plain select (see PlainSelect) ordered by columns of its first table, cut into at most that
// many stretches of that order: each stretch is the statement restricted to a range of the
// order's first column it does not fix, so the rows of the stretches read one after another are
// exactly the statement's rows. The cuts even out the span of that column's values among the
// first table's rows the statement can reach (those its top-level equalities on that table let
// through), as the connection reads them now.
//
// Only where nothing can slip between the ranges: every join inner or left (a right or full join
// would bring rows without a first-table row), the order ascending over plain columns, and the
// cut column a whole number, null in none of the reachable rows (a null is no range's). Empty
// when the statement is of no such form, or its span is too short for two stretches that pay.
OrderedStretches splitInOrder(const SqliteConnection& connection, const data::BoundStatement& statement, int stretches);

// ( condition ) AND range, or the range alone.
SqlPiece narrowedCondition(const SqlPiece& condition, const SqlPiece& range);

}  // namespace r214::embedded
