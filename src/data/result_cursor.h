#pragma once

#include "data/column_type.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace r214::data {

// A value of the row a cursor stands on as the engine holds it, read without a copy: a number,
// or a text as UTF-8 bytes with a NUL after them. Valid until the cursor moves. An engine that
// holds values in no such form, and a value of another kind (a blob), answer Other: the value
// is then read with value().
struct CellView {
    enum class Kind { Null, Integer, Real, Text, Other };
    Kind kind = Kind::Other;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView text;
};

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
    // The same value as the engine holds it, for a reader that copies nothing it need not.
    virtual CellView cell(int) const { return {}; }
    // The same again for a reader that copies a text's bytes at once: they need no NUL after
    // them, which an engine may have to copy a text to add.
    virtual CellView cellToCopy(int column) const { return cell(column); }
    // How many rows the statement changed.
    virtual int rowsAffected() const = 0;
};

}  // namespace r214::data
