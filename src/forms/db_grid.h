#pragma once

#include <QTableView>

namespace r214::forms {

// The data grid of the library's windows: a table view over a result's in-memory copy. In a
// window of the house layout, Enter steps it from column to column instead of leaving it.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Selects the column to the right of the current one, wrapping to the first column of the
    // same row.
    void selectNextColumn();
};

}  // namespace r214::forms
