#pragma once

#include "data/memory_table.h"

#include <QAbstractTableModel>
#include <QColor>

namespace r214::search {

// A grid's view of a search result held in memory: the mark column as a check box that the
// user may tick, every other column read-only, and inactive rows in red.
class MemoryTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows a new result (or none); markColumn is the editable check-box column or -1, and
    // activeColumn the active flag whose rows other than 1 are drawn in red, or -1.
    void setTable(data::MemoryTable* table, int markColumn, int activeColumn);
    data::MemoryTable* table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Sets the mark of one row and tells the grid.
    void setMark(int row, bool marked);
    bool marked(int row) const;

private:
    data::MemoryTable* m_table = nullptr;  // the dialog's table, which outlives the model
    int m_markColumn = -1;
    int m_activeColumn = -1;
};

}  // namespace r214::search
