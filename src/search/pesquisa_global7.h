#pragma once

#include "search/pesquisa_global7_report.h"

namespace r214::search {

// The single-select search: the rows of a statement in a plain grid, optionally with the word
// search, ordered by a click on a column title; returns one column of the confirmed row.
class TF_PesquisaGlobal7 : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(data::Connection& connection, QWidget* parent = nullptr);

    // The value of column ResultField (1-based) of the confirmed row, of its own type; null when
    // the user cancelled or the grid was empty. A failing statement leaves the call.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    void B_LocalizaClick() override;
    void DBGrid1DblClick() { B_OK->click(); }
    void DBGrid1TitleClick(int column);

protected:
    void showEvent(QShowEvent* event) override;
    void resultOpened() override;
    void gridDoubleClicked() override { DBGrid1DblClick(); }

private:
    // Runs the current statement; a failure leaves the grid empty and reaches the error display.
    void rerun();
};

}  // namespace r214::search
