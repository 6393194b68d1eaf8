/*
 * Copies a query's columns and rows into a table that no longer needs the query, and lets one
 * column of it be changed.
 */
#include "data/memory_table.h"

#include "data/error.h"
#include "data/query.h"

namespace r214::data {

MemoryTable MemoryTable::copyOf(const Query& query) {
    MemoryTable table;
    for (const Field& field : query.fields()) table.m_columns.push_back({field.fieldName(), field.dataType()});
    table.m_rows.reserve(size_t(query.recordCount()));
    for (int row = 0; row < query.recordCount(); ++row) {
        std::vector<QVariant> values;
        values.reserve(table.m_columns.size());
        // Cells are read by row and column, not through the fields, which read only the current
        // row.
        for (int column = 0; column < table.columnCount(); ++column) values.push_back(query.value(row, column));
        table.m_rows.push_back(std::move(values));
    }
    return table;
}

// Names compare case-blind; the first of several equal names is found, and -1 means none.
int MemoryTable::indexOf(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void MemoryTable::setValue(int row, int column, const QVariant& value) {
    if (column != m_editableColumn)
        throw Error::internal(QStringLiteral("O campo '%1' não pode ser alterado.").arg(m_columns.at(size_t(column)).name));
    // at() throws std::out_of_range for a row outside the table.
    m_rows.at(size_t(row)).at(size_t(column)) = value;
}

}  // namespace r214::data
