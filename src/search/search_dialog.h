#pragma once

#include "data/query.h"
#include "forms/db_grid.h"
#include "search/memory_table_model.h"
#include "search/search_statement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace r214::search {

// What the two search dialogs share: the tool strip, the search panel with the column,
// comparison, word and case mode, the statement held by `query` and copied into `cdsMain`,
// the grid over that copy, and the two context menus with their keys.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SearchDialog(data::Connection& connection, QWidget* parent = nullptr);

    data::Query query;
    std::optional<data::MemoryTable> cdsMain;
    MemoryTableModel DataSource1;

    QFrame* ToolStrip;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Localiza;
    QFrame* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QVBoxLayout* windowLayout;
    QVBoxLayout* caseButtons;  // the three case buttons stacked, for the panel's layout
    forms::TDBGrid* grid;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    int Tag = 0;

    static Comparison Predicado(const QString& operador, const QString& valor) { return search::Predicado(operador, valor); }

    void B_OKClick() { accept(); }
    void B_CancelaClick() { reject(); }
    void Pesquisar1Click() { B_LocalizaClick(); }
    virtual void OK1Click() { B_OKClick(); }
    void Cancela1Click() { B_CancelaClick(); }
    void Localizar1Click();
    void Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }
    virtual void B_LocalizaClick() = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The statement with the WHERE line of the current column, comparison, word and case mode
    // (and any lines that follow), its word bound as a parameter.
    void setSearchCondition(QStringList lines, const QStringList& after = {});
    // Runs the statement and copies its rows; on failure the grid is left empty and the error
    // leaves the call.
    void runStatement();
    void closeResult();
    // The grid shows a fresh result: the hidden and sized columns are the dialog's own.
    virtual void resultOpened() {}
    // A double click anywhere on the grid: on a row, below the rows, or on an empty grid.
    virtual void gridDoubleClicked() = 0;
    CaseMode caseMode() const;
    static QStringList columnNames(const data::MemoryTable& table);

    int m_markColumn = -1;
    int m_activeColumn = -1;
};

// The wait cursor of database work, restored whatever happens.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace r214::search
