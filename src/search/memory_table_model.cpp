/*
 * Feeds a Qt view from an in-memory table it does not own: setTable stores the pointer and two
 * column numbers, and each cell is read from the table when the view asks. The swap happens inside
 * a model reset, so a view drops its old indexes and reads the row and column counts again. A mark
 * changed by the view through setData or by code through setMark ends in the same write and the
 * same change signal.
 */
#include "search/memory_table_model.h"

namespace r214::search {

void MemoryTableModel::setTable(data::MemoryTable* table, int markColumn, int activeColumn) {
    beginResetModel();
    m_table = table;
    m_markColumn = markColumn;
    m_activeColumn = activeColumn;
    if (m_table) m_table->setEditableColumn(markColumn);
    endResetModel();
}

int MemoryTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent gets 0, as does a model without a table.
    return parent.isValid() || !m_table ? 0 : m_table->rowCount();
}

int MemoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_table ? 0 : m_table->columnCount();
}

// The table and the mark column must both be set; callers check this first.
bool MemoryTableModel::marked(int row) const { return m_table->value(row, m_markColumn).toInt() == 1; }

QVariant MemoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_table) return {};
    if (index.column() == m_markColumn) {
        if (role == Qt::CheckStateRole) return marked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    const QVariant& value = m_table->value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: return value;
    case Qt::ForegroundRole:
        // The flag is compared as text, so a null flag gives an empty string and turns the row red
        // just as 0 does.
        if (m_activeColumn >= 0 && m_table->value(index.row(), m_activeColumn).toString() != u"1") return QColor(Qt::red);
        return QColor(Qt::black);
    default: return {};
    }
}

bool MemoryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != m_markColumn || role != Qt::CheckStateRole) return false;
    setMark(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void MemoryTableModel::setMark(int row, bool marked) {
    m_table->setValue(row, m_markColumn, marked ? 1 : 0);
    const QModelIndex cell = index(row, m_markColumn);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

Qt::ItemFlags MemoryTableModel::flags(const QModelIndex& index) const {
    if (index.column() == m_markColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant MemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || !m_table) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return {};
    return section == m_markColumn ? QString() : m_table->column(section).name;
}

}  // namespace r214::search
