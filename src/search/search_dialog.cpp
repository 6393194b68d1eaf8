/*
 * Builds the window shared by the search dialogs and carries a statement from the typed word to
 * the rows in the grid. setSearchCondition turns the combo boxes and the word into a WHERE line
 * with a bound parameter; runStatement executes the query, copies its rows into cdsMain and points
 * the model at that copy. Derived dialogs supply B_LocalizaClick and hook in through resultOpened,
 * which runs after each load. They also lay out Panel1, which gets its controls but no layout
 * here.
 */
#include "search/search_dialog.h"

#include "forms/command_button.h"
#include "forms/error_display.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace r214::search {

// Qt stacks override cursors, so each set needs its restore; tying the pair to an object's
// lifetime keeps them matched when a statement throws, and nested waits work too.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

SearchDialog::SearchDialog(data::Connection& connection, QWidget* parent)
    : QDialog(parent), query(connection), DataSource1(this) {
    setWindowTitle(QStringLiteral("Pesquisa "));

    ToolStrip = new QFrame(this);
    ToolStrip->setObjectName(QStringLiteral("ToolStrip"));
    ToolStrip->setAutoFillBackground(true);
    QPalette white = ToolStrip->palette();
    white.setColor(QPalette::Window, Qt::white);
    ToolStrip->setPalette(white);
    B_OK = forms::commandButton(ToolStrip, "B_OK", QStringLiteral("&OK"), QRect(4, 6, 65, 26));
    B_Cancela = forms::commandButton(ToolStrip, "B_Cancela", QStringLiteral("&Cancela"), QRect(69, 6, 65, 26));
    B_Localiza = forms::commandButton(ToolStrip, "B_Localiza", QStringLiteral("&Localizar"), QRect(142, 6, 65, 26));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The order matters to callers, whose DefaultOperator is a position counted from 1: 1 is
    // Iniciado, 3 is Contendo, 4 is the equals sign.
    ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    // Created without a parent: a derived constructor places it in the layout of Panel1, which
    // then takes it over.
    caseButtons = new QVBoxLayout;
    caseButtons->setSpacing(0);
    caseButtons->addWidget(RadioMaiuscula);
    caseButtons->addWidget(RadioMinuscula);
    caseButtons->addWidget(RadioIdentico);

    grid = new forms::TDBGrid(this);
    grid->setModel(&DataSource1);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QPalette selected = grid->palette();
    // Both groups get the same colours, so the selected row looks the same while another window is
    // active.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        selected.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        selected.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    grid->setPalette(selected);

    // Top to bottom: the tool strip, the search panel, the grid filling the rest.
    windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);
    windowLayout->addWidget(ToolStrip);
    windowLayout->addWidget(Panel1);
    windowLayout->addWidget(grid, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        return action;
    };
    Pesquisar1 = item(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    OK1 = item(PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});  // the keypad's Enter too
    Cancela1 = item(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    // The actions also belong to the dialog itself, so F3, Enter and Escape work without the menu
    // being open. Localizar1 is left out because its Enter would compete with that of OK1;
    // eventFilter handles it instead.
    addActions({Pesquisar1, OK1, Cancela1});
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    PopupMenu2 = new QMenu(Word_Search);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = item(PopupMenu2, "Localizar1", QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    Word_Search->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport, not at the view.
    grid->viewport()->installEventFilter(this);

    connect(B_OK, &QToolButton::clicked, this, forms::guarded([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, forms::guarded([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, forms::guarded([this] { B_LocalizaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, forms::guarded([this] { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, forms::guarded([this] { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, forms::guarded([this] { Cancela1Click(); }));
    connect(Localizar1, &QAction::triggered, this, forms::guarded([this] { Localizar1Click(); }));
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
}

// Enter in the search box belongs to its own menu: search, then go to the grid.
bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    // Qt first sends ShortcutOverride to ask whether the focused widget wants the key. Accepting
    // it stops the Enter shortcut of OK1 from confirming the dialog; the KeyPress that follows
    // then runs the search, so it runs once.
    if (watched == Word_Search && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyPress) forms::runGuarded([this] { Localizar1Click(); });
            event->accept();
            return true;
        }
    }
    // The grid's own double-click signal comes only from a cell; the viewport sees them all.
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        forms::runGuarded([this] { gridDoubleClicked(); });
    // A left double click still travels on to the grid after gridDoubleClicked has run.
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::Localizar1Click() {
    // The grid gets the focus also when the search ends without a message (two rows or more).
    struct FocusGrid {
        forms::TDBGrid* grid;
        // A destructor does this because B_LocalizaClick leaves by an exception when it finds
        // several rows, and a plain call after it would be skipped.
        ~FocusGrid() { grid->setFocus(); }
    } focusGrid{grid};
    B_LocalizaClick();
}

CaseMode SearchDialog::caseMode() const {
    if (RadioMinuscula->isChecked()) return CaseMode::Lower;
    if (RadioIdentico->isChecked()) return CaseMode::AsTyped;
    // Upper case is also the answer if neither of the other buttons is checked, in line with the
    // button ticked at the start.
    return CaseMode::Upper;
}

void SearchDialog::setSearchCondition(QStringList lines, const QStringList& after) {
    const CaseMode mode = caseMode();
    // The word is converted with the same mode that columnExpression receives below, so both sides
    // of the comparison follow one case rule.
    const Comparison comparison = Predicado(ComboBox2->currentText(), convertCase(Word_Search->text(), mode));
    // The three-argument form of arg replaces all places in one pass, so a percent sign in a
    // column name is not taken for a place marker.
    const QString whereLine = QStringLiteral("WHERE %1 %2 :%3")
                                  .arg(columnExpression(ComboBox1->currentText(), mode), comparison.sqlOperator, wordParameter);
    query.setSql(withWhereLine(std::move(lines), whereLine) + after);
    // Bound after setSql because the parameter belongs to the new text. The word itself never
    // enters the SQL, so quotes in it need no escaping.
    query.paramByName(wordParameter).setAsString(comparison.value);
}

void SearchDialog::closeResult() {
    // The model lets go of the table before cdsMain destroys it; in the other order the grid could
    // read freed rows.
    DataSource1.setTable(nullptr, -1, -1);
    cdsMain.reset();
    query.close();
}

void SearchDialog::runStatement() {
    // Emptying first means that a statement that fails to open leaves an empty grid, not the rows
    // of the previous one.
    closeResult();
    query.open();
    cdsMain = data::MemoryTable::copyOf(query);
    // The rows now live in the copy, so the query need not stay open while the user looks at them.
    query.close();
    // The model points into cdsMain, so this pointer holds only until the next closeResult.
    DataSource1.setTable(&*cdsMain, m_markColumn, m_activeColumn);
    resultOpened();
    // Starts on the first cell right of the mark column: mark column 0 gives column 1, and -1
    // gives column 0. An empty result has no current cell.
    if (cdsMain->rowCount() > 0) grid->setCurrentIndex(DataSource1.index(0, std::max(0, m_markColumn + 1)));
}

// The names keep the table's order, so a position in the list is also the column number; both Open
// methods rely on that.
QStringList SearchDialog::columnNames(const data::MemoryTable& table) {
    QStringList names;
    for (int i = 0; i < table.columnCount(); ++i) names << table.column(i).name;
    return names;
}

}  // namespace r214::search
