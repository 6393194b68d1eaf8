/*
 * Moves the grid's current cell one column on.
 */
#include "forms/db_grid.h"

namespace r214::forms {

void TDBGrid::selectNextColumn() {
    if (!model() || model()->columnCount() == 0) return;
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // With three columns, column 2 wraps to 0; with no current cell, the step lands on row 0,
    // column 0.
    const int column = current.isValid() && current.column() < model()->columnCount() - 1 ? current.column() + 1 : 0;
    setCurrentIndex(model()->index(row, column));
}

}  // namespace r214::forms
