#pragma once

#include "data/result_cursor.h"

#include <QVariant>
#include <vector>

namespace r214::data {

// Rows as the engine held them, one cell after another, each in a quarter of a view's room: a
// number as it is, a text copied once (and kept once when the row above has the same: a listing
// repeats most of its texts from row to row), a value of another kind as the cursor gives it.
// Views into the rows stay valid until a row is added.
class CellRows {
public:
    // Copies the row the source stands on.
    void append(const ResultCursor& source);
    void clear();
    size_t rows() const { return m_rows; }
    CellView cell(size_t row, size_t column) const;
    // As the engine's own cursor gives a value of each kind of cell.
    QVariant value(size_t row, size_t column) const;

private:
    // A text by where its bytes stand in the texts, a value of another kind by where it stands
    // in the values.
    struct StoredCell {
        CellView::Kind kind;
        quint32 size;
        union {
            qint64 integer;
            double real;
            size_t offset;
        };
    };

    const StoredCell& stored(size_t row, size_t column) const { return m_cells[row * m_columns + column]; }

    size_t m_columns = 0;
    size_t m_rows = 0;
    std::vector<StoredCell> m_cells;
    std::vector<char> m_texts;  // each text followed by a NUL
    std::vector<QVariant> m_values;
};

}  // namespace r214::data
