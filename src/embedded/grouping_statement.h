#pragma once

#include "data/backend.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace r214::embedded {

// A stretch of a statement: its tokens without blanks and comments, and the values of the
// positional markers in it, in order.
struct SqlPiece {
    QStringList words;
    std::vector<QVariant> values;

    QString text() const { return words.join(u' '); }
    bool isEmpty() const { return words.isEmpty(); }
    bool operator==(const SqlPiece&) const = default;
};

// One output column of a grouping: a grouping key, COUNT(*), or SUM of an inner column.
struct GroupingColumn {
    enum class Kind { Key, Count, Sum };
    Kind kind;
    QString inner;  // the inner column a key or a sum reads; empty for the count
};

struct OrderTerm {
    QString key;
    bool descending = false;
    bool nullsLast = false;
};

// SELECT items FROM sources [WHERE condition] [ORDER BY order], with nothing else at the top
// level (no DISTINCT, grouping, limit or compound).
struct PlainSelect {
    // An item the engine names: its name, its expression and where it stands among the items.
    struct Item {
        QString name;
        SqlPiece expression;
        size_t position;
    };
    // Every item as written, alias included, and those the engine names.
    std::vector<SqlPiece> written;
    std::vector<Item> items;
    // The first table, then each join as written.
    std::vector<SqlPiece> sources;
    SqlPiece condition;
    SqlPiece order;

    // The expression of the item of that name (compared case-blind); null when none has it.
    const SqlPiece* item(const QString& name) const;
};

// A statement that groups the rows of an inner statement by some of their columns:
//
//   SELECT keys, COUNT(*) name, SUM(column) name FROM (SELECT items FROM sources
//    WHERE condition ORDER BY ...) GROUP BY keys ORDER BY keys
//
// the output columns in any order, each ORDER BY term with ASC or DESC and NULLS FIRST or LAST,
// every key ordered.
struct GroupingStatement {
    std::vector<GroupingColumn> columns;
    std::vector<OrderTerm> order;
    PlainSelect inner;
};

// SELECT items FROM sources [WHERE condition] [ORDER BY order], as the engine runs it: the
// pieces' values in the order of their markers.
data::BoundStatement composeSelect(const std::vector<SqlPiece>& items, const std::vector<SqlPiece>& sources,
                                   const SqlPiece& condition, const SqlPiece& order);

// The statement as a plain select, for a translated statement whose ? markers take values in
// order; nothing when it is not one.
std::optional<PlainSelect> parsePlainSelect(const QString& sql, const std::vector<QVariant>& values);

// The statement's grouping, for a translated statement whose ? markers take values in order;
// nothing when it is not of that form.
std::optional<GroupingStatement> parseGroupingStatement(const QString& sql, const std::vector<QVariant>& values);

}  // namespace r214::embedded
