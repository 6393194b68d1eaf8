#pragma once

#include "data/column_type.h"

#include <QString>
#include <QVariant>

namespace r214::data {

// The rows of a statement an engine ran, read forward one at a time.
class ResultCursor {
public:
    virtual ~ResultCursor() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The column's type as the engine declares it.
    virtual ColumnType columnType(int column) const = 0;
    // Moves to the next row; false once past the last. Throws the engine's error.
    virtual bool next() = 0;
    // A value of the row the cursor stands on; null for SQL's NULL.
    virtual QVariant value(int column) const = 0;
    // How many rows the statement changed.
    virtual int rowsAffected() const = 0;
};

}  // namespace r214::data
