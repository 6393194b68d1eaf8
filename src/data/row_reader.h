#pragma once

#include "data/column_type.h"
#include "data/result_cursor.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace r214::data {

class Query;

// The rows of a query's statement read forward straight from the engine, for whoever writes
// them out as they come: no row is kept, a column is found by name once and read by position,
// and a value comes as the engine holds it (cell) or as the query would hold it (value).
// Reading leaves the query's own rows and position alone, so a report may read those meanwhile.
class RowReader {
public:
    // Runs the query's statement with its parameters as bound now; throws the engine's error.
    explicit RowReader(Query& query);

    // The position of a column; an internal error, as Query::fieldByName gives, when none has the name.
    int columnIndex(const QString& name) const;
    DataType dataType(int column) const { return m_types.at(size_t(column)); }

    // Moves to the next row; false once past the last, when the statement is let go.
    bool next();
    // The rows moved onto so far.
    int rowsRead() const { return m_read; }

    // A value of the row moved onto last, while next() has not returned false.
    CellView cell(int column) const { return m_cursor->cell(column); }
    QVariant value(int column) const;

private:
    std::unique_ptr<ResultCursor> m_cursor;
    QStringList m_names;
    std::vector<DataType> m_types;
    int m_read = 0;
};

}  // namespace r214::data
