/*
 * Lets the user pick several rows through a mark column, or one row without it, and returns the
 * picked values as text. Open prepares the statement, finds the mark and active columns by name
 * and fills the combo boxes; exec then brings up showEvent, which runs the first real search. Each
 * search builds the statement afresh from parametrosPesquisa, so that struct has to stay filled
 * until the dialog ends. After acceptance collectResult reads the marks, and only then are the
 * parameters and the table cleared.
 */
#include "search/pesquisa_global7_report.h"

#include "data/error.h"
#include "forms/error_display.h"
#include "forms/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace r214::search {

namespace {

// The grid has eleven column slots; the last one only ever holds the active flag.
constexpr int gridColumnSlots = 11;

QToolButton* markButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap picture) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // Without a focus policy a click on the button leaves the keyboard focus where it was, for
    // instance in the grid.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(parent->style()->standardIcon(picture));
    return button;
}

}  // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(data::Connection& connection, QWidget* parent)
    : SearchDialog(connection, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    resize(526, 380);
    ToolStrip->setFixedHeight(37);
    auto* divider = new QFrame(ToolStrip);
    divider->setGeometry(134, 6, 8, 26);
    Panel1->setFixedHeight(57);

    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto* activeLayout = new QHBoxLayout(pnlAtivo);
    activeLayout->setContentsMargins(0, 0, 0, 0);
    activeLayout->addWidget(chkAtivos);
    activeLayout->addWidget(chkInativos);
    activeLayout->addStretch();

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(ComboBox1, 2);
    searchRow->addWidget(ComboBox2, 1);
    searchRow->addWidget(Word_Search, 3);
    auto* left = new QVBoxLayout;
    left->addLayout(searchRow);
    left->addWidget(pnlAtivo);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addLayout(left, 1);
    panelLayout->addLayout(caseButtons);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    b_SelecionarTodos = markButton(pnlMultiplasSelecao, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"),
                                   QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos = markButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"),
                                  QStyle::SP_DialogDiscardButton);
    b_InverterSelecao = markButton(pnlMultiplasSelecao, "b_InverterSelecao", QStringLiteral("Inverter Seleção"),
                                   QStyle::SP_BrowserReload);
    auto* marksLayout = new QHBoxLayout(pnlMultiplasSelecao);
    marksLayout->setContentsMargins(2, 0, 2, 0);
    marksLayout->addWidget(b_SelecionarTodos);
    marksLayout->addWidget(b_DesmarcarTodos);
    marksLayout->addWidget(b_InverterSelecao);
    marksLayout->addStretch();

    windowLayout->addWidget(pnlMultiplasSelecao);

    connect(chkAtivos, &QCheckBox::clicked, this, forms::guarded([this] { chkAtivosClick(); }));
    connect(chkInativos, &QCheckBox::clicked, this, forms::guarded([this] { chkInativosClick(); }));
    connect(b_SelecionarTodos, &QToolButton::clicked, this, forms::guarded([this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, forms::guarded([this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this, forms::guarded([this] { b_InverterSelecaoClick(); }));
    // The base class watches the search box and the grid's viewport; key presses go to the grid
    // itself, so it needs its own filter.
    grid->installEventFilter(this);
    LimpaParametros();
}

// The caller's statement becomes the subquery T, so a condition can name its result columns
// whatever the inner SQL looks like.
QStringList TF_PesquisaGlobal7Report::MontaConsulta() const {
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "), whereMarker, orderByMarker};
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open() {
    const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
    try {
        pnlMultiplasSelecao->setVisible(multiple);
        // A caller that names no active field still gets the filter when its SQL mentions ATIVO in
        // any letter case.
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(u"ATIVO"))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!parametrosPesquisa.nomeCampoAtivo.isEmpty());

        // Column positions are unknown until the statement has run, and numbers left from an
        // earlier Open would point at the wrong columns while runStatement fills the model.
        m_markColumn = -1;
        m_activeColumn = -1;
        query.setSql(MontaConsulta());
        runStatement();
        const QStringList names = columnNames(*cdsMain);
        // Eleven columns fit when the mark column is among them, ten when it is not, since slot 0
        // then stays unused.
        if (names.size() > (multiple ? gridColumnSlots : gridColumnSlots - 1))
            throw data::Error::internal(QStringLiteral("O comando tem mais colunas que a grade da pesquisa."));
        for (int i = 0; i < names.size(); ++i) {
            // Only the column's name is put in upper case here, so nomeCampoAtivo must itself be
            // in upper case to be found.
            if (names[i].toUpper() == parametrosPesquisa.nomeCampoAtivo) m_activeColumn = i;
            if (multiple && names[i].toUpper() == u"SEL") m_markColumn = i;
        }
        // runStatement gave the model this table with both numbers at -1; it is set again, and
        // resultOpened repeated, now that the columns are known.
        DataSource1.setTable(&*cdsMain, m_markColumn, m_activeColumn);
        resultOpened();
        // Sized to their content once per Open: a search keeps the widths, as the user left them.
        if (grid->horizontalHeader()->sectionResizeMode(std::max(0, m_markColumn + 1)) == QHeaderView::Interactive) {
            grid->resizeColumnsToContents();
            // Sizing to content also touched the mark column, so its fixed width is put back.
            if (m_markColumn >= 0) grid->setColumnWidth(m_markColumn, 41);
        }
        QStringList searchColumns;
        for (int i = 0; i < names.size(); ++i)
            if (i != m_activeColumn && i != m_markColumn) searchColumns << names[i];
        ComboBox1->clear();
        ComboBox1->addItems(searchColumns);
        // DefaultField counts from 1 in the list without the mark and flag columns. With SEL,
        // CODE, NAME, ATIVO the list is CODE, NAME, and the default of 2 gives index 1, NAME.
        ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        Tag = 1;
    } catch (const std::exception&) {
        // A failure while preparing ends as an empty optional, the same answer as a cancel, and
        // leaves neither rows nor parameters behind for the next Open.
        closeResult();
        LimpaParametros();
        return std::nullopt;
    }

    std::optional<QStringList> chosen;
    if (exec() == QDialog::Accepted) {
        // Must come before LimpaParametros, which resets the multi-select switch it reads, and
        // before closeResult, which drops the rows. After a cancel, done has already cleared the
        // parameters.
        chosen = collectResult();
        LimpaParametros();
    }
    closeResult();
    return chosen;
}

// Which columns the grid shows: the mark column as a narrow check box, never the active flag nor
// a field in the last slot; with more than three columns each keeps its own width, otherwise
// they share the grid's width.
void TF_PesquisaGlobal7Report::resultOpened() {
    const int columns = DataSource1.columnCount();
    const int lastSlot = lastSlotColumn();
    for (int i = 0; i < columns; ++i) grid->setColumnHidden(i, i == m_activeColumn || i == lastSlot);
    // The mark column counts as listed, the flag does not. SEL, three fields and ATIVO make 4, so
    // the widths are adjustable; with two fields it is 3 and the columns stretch.
    const int listed = columns - (m_activeColumn >= 0 ? 1 : 0);
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(listed > 3 ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (m_markColumn >= 0) {
        // Has to follow the call for the whole header, which would otherwise overwrite this
        // column's mode.
        header->setSectionResizeMode(m_markColumn, QHeaderView::Fixed);
        grid->setColumnWidth(m_markColumn, 41);
    }
}

// Fields take the grid's slots from slot 0 with the mark column, from slot 1 without it.
int TF_PesquisaGlobal7Report::lastSlotColumn() const {
    // The last slot is column 10 with the mark column and column 9 without it; a narrower result
    // has nothing there and gives -1.
    const int column = parametrosPesquisa.utilizaMultiplasSelecao ? gridColumnSlots - 1 : gridColumnSlots - 2;
    return column < DataSource1.columnCount() ? column : -1;
}

// A dialog restored from the task bar is shown again by the window system: not a new show, so
// no new search and the marks stay.
void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event) {
    SearchDialog::showEvent(event);
    if (event->spontaneous()) return;
    vAtualizandoCheck = false;
    // A box the previous use left in the other state searches as it changes back.
    if (!chkAtivos->isChecked()) chkAtivos->click();
    // Ativos is ticked by now, so clearing this box cannot leave both empty and bring up the
    // message in search.
    if (chkInativos->isChecked()) chkInativos->click();
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        grid->setFocus();
    }
    // The first search applies the active filter, which the statement run by Open did not have.
    // Passing false keeps a single hit from closing the dialog as it appears.
    forms::runGuarded([this] { search(false); });
}

void TF_PesquisaGlobal7Report::done(int result) {
    // An accepted dialog keeps its parameters because Open still needs them to collect the result.
    if (result != QDialog::Accepted) LimpaParametros();
    SearchDialog::done(result);
}

void TF_PesquisaGlobal7Report::B_LocalizaClick() { search(true); }

void TF_PesquisaGlobal7Report::search(bool confirmSingleRow) {
    // With both boxes cleared nothing is run, and the rows of the previous search stay in the
    // grid.
    if (pnlAtivo->isVisibleTo(this) && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        forms::showMessage(forms::MessageKind::Information,
                           QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        // The block ends before the rows are counted, so the normal pointer is back before the
        // dialog may close; the destructor also restores it when the statement fails.
        const WaitCursor wait;
        QStringList after;
        // These lines are added behind the WHERE line, hence the leading AND. Ativos alone adds a
        // test for 1, Inativos alone a test for 0, and both together add an empty line, so the
        // flag is not tested.
        if (pnlAtivo->isVisibleTo(this)) {
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                after << QStringLiteral("AND %1 = 1").arg(parametrosPesquisa.nomeCampoAtivo);
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                after << QStringLiteral("AND %1 = 0").arg(parametrosPesquisa.nomeCampoAtivo);
            else
                after << QString();
        }
        setSearchCondition(MontaConsulta(), after);
        // Running the statement resets the model, so the widths are noted first and put back
        // afterwards, as far as the new result has columns.
        std::vector<int> widths;
        for (int i = 0; i < DataSource1.columnCount(); ++i) widths.push_back(grid->columnWidth(i));
        runStatement();
        if (grid->horizontalHeader()->sectionResizeMode(std::max(0, m_markColumn + 1)) == QHeaderView::Interactive)
            for (int i = 0; i < int(widths.size()) && i < DataSource1.columnCount(); ++i) grid->setColumnWidth(i, widths[size_t(i)]);
    }
    // Searches started by showing the dialog or by a check box end here; only one the user asked
    // for may confirm a single row.
    if (!cdsMain || cdsMain->rowCount() == 0 || vAtualizandoCheck || !confirmSingleRow) return;
    if (cdsMain->rowCount() == 1) return B_OK->click();
    grid->setCurrentIndex(DataSource1.index(0, std::max(0, m_markColumn + 1)));
    // Ends the handler with the dialog still open, so the user can choose among the rows.
    throw forms::SilentAbort();
}

void TF_PesquisaGlobal7Report::chkAtivosClick() {
    vAtualizandoCheck = true;
    // The destructor clears the flag even when search throws; otherwise later searches would stop
    // confirming a single row.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{vAtualizandoCheck};
    search(false);
}

// Both boxes need the same new search, since search reads the state of each box itself.
void TF_PesquisaGlobal7Report::chkInativosClick() { chkAtivosClick(); }

// The function receives a row's present mark and returns the new one; inverting needs the old
// value, the other two buttons ignore it. Without a mark column there is nowhere to write, so
// nothing happens.
void TF_PesquisaGlobal7Report::setMarks(const std::function<bool(bool)>& mark) {
    if (!cdsMain || cdsMain->rowCount() == 0 || m_markColumn < 0) return;
    const QModelIndex current = grid->currentIndex();
    for (int row = 0; row < cdsMain->rowCount(); ++row) DataSource1.setMark(row, mark(DataSource1.marked(row)));
    grid->setCurrentIndex(current);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick() { setMarks([](bool) { return true; }); }
void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick() { setMarks([](bool) { return false; }); }
void TF_PesquisaGlobal7Report::b_InverterSelecaoClick() { setMarks([](bool marked) { return !marked; }); }

// Confirms also on an empty grid, as a click on OK does.
void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick() {
    // The double-clicked row is added to the rows already marked, whereas OK1Click marks the
    // current row only when no mark exists.
    const bool rows = cdsMain && cdsMain->rowCount() > 0;
    if (rows && parametrosPesquisa.utilizaMultiplasSelecao && m_markColumn >= 0 && grid->currentIndex().isValid())
        DataSource1.setMark(grid->currentIndex().row(), true);
    B_OK->click();
}

void TF_PesquisaGlobal7Report::OK1Click() {
    const QModelIndex current = grid->currentIndex();
    if (parametrosPesquisa.utilizaMultiplasSelecao && m_markColumn >= 0 && current.isValid()) {
        bool marked = false;
        // Stops at the first mark, since one is enough to leave the user's choice alone.
        for (int row = 0; row < DataSource1.rowCount() && !marked; ++row) marked = DataSource1.marked(row);
        if (!marked) DataSource1.setMark(current.row(), true);
    }
    SearchDialog::OK1Click();
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = grid->currentIndex();
        // The keypad flag is tolerated, but Shift, Ctrl or Alt with Space goes on to the grid's
        // own handling.
        if (key->key() == Qt::Key_Space && !(key->modifiers() & ~Qt::KeypadModifier) && m_markColumn >= 0 &&
            current.isValid()) {
            DataSource1.setMark(current.row(), !DataSource1.marked(current.row()));
            // Reporting the key as handled keeps the grid from acting on Space as well.
            return true;
        }
    }
    return SearchDialog::eventFilter(watched, event);
}

// The values of the marked rows in the statement's order, or of the only row, or of the current
// row in single-select mode.
QStringList TF_PesquisaGlobal7Report::collectResult() {
    QStringList values;
    if (!cdsMain) return values;
    const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
    // ResultField here is the member counted from 0, not the one in parametrosPesquisa. Its
    // default 0 reads column 0 in single-select mode and column 1 in multi-select mode, stepping
    // over a mark column expected at 0.
    const int column = multiple ? ResultField + 1 : ResultField;
    // A column outside the result gives an empty list, which Open still returns as a choice rather
    // than as a cancel.
    if (column < 0 || column >= cdsMain->columnCount()) return values;
    const auto text = [&](int row) {
        const QVariant& value = cdsMain->value(row, column);
        return value.isNull() ? QString() : value.toString();
    };
    if (!multiple) {
        if (grid->currentIndex().isValid()) values << text(grid->currentIndex().row());
        return values;
    }
    // A lone row is returned whether it is marked or not.
    if (cdsMain->rowCount() == 1) return {text(0)};
    for (int row = 0; row < cdsMain->rowCount(); ++row)
        if (m_markColumn >= 0 && DataSource1.marked(row)) values << text(row);
    return values;
}

}  // namespace r214::search
