#pragma once

#include "data/column_type.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace r214::data {

class Query;

// An in-memory copy of a query's result, detached from the database, in which one column may
// be edited (the mark column of a grid search).
class MemoryTable {
public:
    struct Column {
        QString name;
        DataType type;
    };

    static MemoryTable copyOf(const Query& query);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const Column& column(int index) const { return m_columns.at(size_t(index)); }
    // -1 when there is no column of that name (compared case-blind).
    int indexOf(const QString& name) const;

    const QVariant& value(int row, int column) const { return m_rows.at(size_t(row)).at(size_t(column)); }

    void setEditableColumn(int column) { m_editableColumn = column; }
    int editableColumn() const { return m_editableColumn; }
    // Only the editable column takes new values; throws for any other.
    void setValue(int row, int column, const QVariant& value);

private:
    std::vector<Column> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    int m_editableColumn = -1;
};

}  // namespace r214::data
