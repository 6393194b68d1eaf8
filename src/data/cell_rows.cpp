/*
 * Keeps copies of a cursor's rows in memory so they can be read again by row and column. Each cell
 * is a small record: numbers sit in it directly, while texts and other values live in shared
 * buffers that it points into by offset. append() adds the cursor's current row, and cell() and
 * value() read a row back.
 */
#include "data/cell_rows.h"

namespace r214::data {

void CellRows::append(const ResultCursor& source) {
    m_columns = size_t(source.columnCount());
    for (size_t column = 0; column < m_columns; ++column) {
        const CellView cell = source.cellToCopy(int(column));
        StoredCell& kept = m_cells.emplace_back();
        kept.kind = cell.kind;
        switch (cell.kind) {
        case CellView::Kind::Null: break;
        case CellView::Kind::Integer: kept.integer = cell.integer; break;
        case CellView::Kind::Real: kept.real = cell.real; break;
        case CellView::Kind::Text: {
            kept.size = quint32(cell.text.size());
            // A text equal to the one above it shares its bytes. With "ABC" in rows 0 and 1 of a
            // one-column set, row 0 stores four bytes at offset 0, row 1 reuses offset 0, and a
            // different text in row 2 starts at 4.
            const StoredCell* above = m_rows ? &stored(m_rows - 1, column) : nullptr;
            if (above && above->kind == CellView::Kind::Text && above->size == kept.size &&
                QByteArrayView(m_texts.data() + above->offset, qsizetype(above->size)) == cell.text) {
                kept.offset = above->offset;
                break;
            }
            // An offset, not a pointer, because the buffer may move as it grows.
            kept.offset = m_texts.size();
            m_texts.insert(m_texts.end(), cell.text.begin(), cell.text.end());
            m_texts.push_back('\0');
            break;
        }
        case CellView::Kind::Other:
            // For this kind the offset is an index into m_values, not a byte position.
            kept.offset = m_values.size();
            m_values.push_back(source.value(int(column)));
            break;
        }
    }
    // Raised last: until here m_rows - 1 is the row above the one being filled.
    ++m_rows;
}

void CellRows::clear() {
    m_cells.clear();
    m_texts.clear();
    m_values.clear();
    // With no rows left, the next append has no row above to compare with or share from.
    m_rows = 0;
}

// A text comes back as a view into m_texts, so use it before the next append() or clear(). Null
// and Other cells return only their kind; the content of an Other cell comes from value().
CellView CellRows::cell(size_t row, size_t column) const {
    const StoredCell& kept = stored(row, column);
    switch (kept.kind) {
    case CellView::Kind::Integer: return {kept.kind, kept.integer};
    case CellView::Kind::Real: return {kept.kind, 0, kept.real};
    case CellView::Kind::Text: return {kept.kind, 0, 0, QByteArrayView(m_texts.data() + kept.offset, qsizetype(kept.size))};
    default: return {kept.kind};
    }
}

QVariant CellRows::value(size_t row, size_t column) const {
    const StoredCell& kept = stored(row, column);
    switch (kept.kind) {
    case CellView::Kind::Null: return {};
    case CellView::Kind::Integer: return kept.integer;
    case CellView::Kind::Real: return kept.real;
    // Decodes the stored bytes as UTF-8 into a QString of its own, which stays valid after the
    // rows change.
    case CellView::Kind::Text: return QString::fromUtf8(m_texts.data() + kept.offset, qsizetype(kept.size));
    case CellView::Kind::Other: return m_values[kept.offset];
    }
    return {};
}

}  // namespace r214::data
