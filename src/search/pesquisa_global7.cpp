/*
 * Wraps the caller's statement in an outer SELECT, shows its rows and hands back one cell of the
 * confirmed row. Open runs the statement before exec shows the dialog, and Tag carries the chosen
 * style over to showEvent. Word searches and title clicks start from the text that query holds at
 * that moment, not from the caller's SQL, and run it again.
 */
#include "search/pesquisa_global7.h"

#include "data/error.h"
#include "forms/error_display.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace r214::search {

TF_PesquisaGlobal7::TF_PesquisaGlobal7(data::Connection& connection, QWidget* parent) : SearchDialog(connection, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    grid->setObjectName(QStringLiteral("DBGrid1"));
    resize(506, 360);
    ToolStrip->setFixedHeight(37);
    Panel1->setFixedHeight(54);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(ComboBox1, 2);
    panelLayout->addWidget(ComboBox2, 1);
    panelLayout->addWidget(Word_Search, 3);
    panelLayout->addLayout(caseButtons);
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(true);

    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            forms::guarded([this](int column) { DBGrid1TitleClick(column); }));
}

QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    // This dialog has no mark or flag column; runStatement passes both numbers on to the model, so
    // they are set before it.
    m_markColumn = -1;
    m_activeColumn = -1;
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), whereMarker, orderByMarker};
    if (!OrderField.trimmed().isEmpty()) lines << QStringLiteral("ORDER BY ") + quoteIdentifier(OrderField.trimmed());
    query.setSql(lines);
    runStatement();
    const bool wordSearch = Style == pgStyle::pgWordSearch;
    B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    // Hiding the button is not enough: the F3 action has to be switched off as well.
    Pesquisar1->setEnabled(wordSearch);
    Tag = wordSearch ? 1 : 0;
    if (wordSearch) {
        const QStringList names = columnNames(*cdsMain);
        int rowIdAt = -1;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].toUpper() == u"ROWID") rowIdAt = i;
        ComboBox1->clear();
        ComboBox1->addItems(names);
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // ROWID goes after the default is chosen because DefaultField counts it too. With ROWID,
        // CODE, NAME and DefaultField 3, index 2 picks NAME, which stays current when it moves to
        // index 1.
        if (rowIdAt >= 0) ComboBox1->removeItem(rowIdAt);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    QVariant result;
    if (exec() == QDialog::Accepted && cdsMain && grid->currentIndex().isValid()) {
        if (ResultField < 1 || ResultField > cdsMain->columnCount())
            throw data::Error::internal(QStringLiteral("A coluna %1 não existe no resultado da pesquisa.").arg(ResultField));
        // Read before closeResult, which discards the table.
        result = cdsMain->value(grid->currentIndex().row(), ResultField - 1);
    }
    closeResult();
    return result;
}

void TF_PesquisaGlobal7::resultOpened() {
    for (int i = 0; i < DataSource1.columnCount(); ++i)
        grid->setColumnHidden(i, cdsMain->column(i).name.toUpper() == u"ROWID");
}

void TF_PesquisaGlobal7::showEvent(QShowEvent* event) {
    SearchDialog::showEvent(event);
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        grid->setFocus();
    }
}

void TF_PesquisaGlobal7::rerun() {
    const WaitCursor wait;
    runStatement();
}

void TF_PesquisaGlobal7::B_LocalizaClick() {
    {
        const WaitCursor wait;
        setSearchCondition(query.sql());
        runStatement();
    }
    if (!cdsMain || cdsMain->rowCount() == 0) return;
    // runStatement has already made row 0 current, so Open finds a valid index when this click
    // accepts the dialog.
    if (cdsMain->rowCount() == 1) return B_OK->click();
    grid->setCurrentIndex(DataSource1.index(0, 0));
    // Two rows or more leave the choice to the user: the exception ends the handler and the dialog
    // stays open.
    throw forms::SilentAbort();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column) {
    if (!cdsMain || column < 0 || column >= cdsMain->columnCount()) return;
    // The word of the last search stays bound: the statement keeps its parameter's value.
    query.setSql(withOrderBy(query.sql(), cdsMain->column(column).name));
    rerun();
}

}  // namespace r214::search
