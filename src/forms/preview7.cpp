/*
 * Builds and drives a modal window that shows a report page by page, with a toolbar, thumbnails, a
 * status line and shortcuts. previewReport creates the window, and Execute hands the report to the
 * viewer before exec(). Showing the window restores the stored zoom and gives the page field the
 * focus, and it is this focus that makes the viewer produce the report. Afterwards the viewer's
 * page signal updates the field, while buttons, keys and the zoom list call into the viewer.
 * Executed records whether the report was produced for this showing; the combo box itself holds
 * the current zoom.
 */
#include "forms/preview7.h"

#include "data/error.h"
#include "forms/button_pictures.h"
#include "forms/command_button.h"
#include "forms/error_display.h"
#include "forms/messages.h"
#include "forms/window_handlers.h"
#include "report/fonts.h"
#include "session/preferences.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace r214::forms {

// Points at a window on previewReport's stack; being a QPointer, it turns null when that window is
// destroyed.
QPointer<TCF_Preview7> CF_Preview7;

namespace {

// The zoom item last chosen, so that the next preview opens at it.
const QString zoomPreference = QStringLiteral("preview/zoom");

// Zooms past the list's largest item, for reading small print closely: the zoom keys and the
// wheel step on to them, and the list keeps its items.
constexpr int closeZooms[] = {200, 300, 400};

// The percentage a zoom text names ("150%"); 0 for any other text.
int percentageOf(const QString& text) {
    // toInt() gives 0 for text that is no number, so a caller can take 0 to mean "not a
    // percentage".
    return text.endsWith(u'%') ? text.chopped(1).toInt() : 0;
}

QFont sansSerif(int pixelHeight, bool bold) {
    QFont font(report::installedFamily(QStringLiteral("MS Sans Serif")));
    // The size is in pixels, like the fixed rectangles of the toolbar, so text and controls keep
    // their proportion at any screen resolution.
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QToolButton* speedButton(QWidget* parent, const char* name, const QRect& place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setAutoRaise(true);
    // A click on such a button leaves the focus in the page field, so NumEdit1Exit does not run
    // ahead of the button's own handler.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QFrame* panel(QWidget* parent, const char* name, const QRect& place, QFrame::Shadow shadow) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    frame->setFrameShape(shadow == QFrame::Plain ? QFrame::NoFrame : QFrame::Panel);
    frame->setFrameShadow(shadow);
    return frame;
}

}  // namespace

TCF_Preview7::TCF_Preview7(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    resize(941, 658);
    setFont(sansSerif(11, false));
    setSizeGripEnabled(true);

    // The handlers bound in here use ppViewer1, which is created only further down. That works
    // because they read the member when they run, on a click, a key or a focus change, and not
    // while the window is being built.
    buildToolBar();

    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    ppViewer1 = new report::PageViewer(body);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // The strip is given a reference to the viewer, so the viewer has to be created first.
    Thumbnails = new report::ThumbnailStrip(*ppViewer1, body);
    Thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    bodyLayout->addWidget(Thumbnails);
    bodyLayout->addWidget(ppViewer1, 1);

    Panel1 = panel(this, "Panel1", QRect(), QFrame::Plain);
    Panel1->setFixedHeight(15);
    const auto statusLabel = [this](const char* name) {
        auto* label = new QLabel(Panel1);
        label->setObjectName(QLatin1String(name));
        label->setFont(sansSerif(11, true));
        return label;
    };
    L_Status = statusLabel("L_Status");
    L_Status->setText(QStringLiteral("..."));
    L_Zoom = statusLabel("L_Zoom");
    L_Mensagem = statusLabel("L_Mensagem");
    auto* statusLine = new QHBoxLayout(Panel1);
    statusLine->setContentsMargins(11, 0, 11, 0);
    statusLine->setSpacing(20);
    statusLine->addWidget(L_Status);
    statusLine->addWidget(L_Zoom);
    statusLine->addWidget(L_Mensagem, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(body, 1);
    layout->addWidget(Panel1);

    buildMenu();
    buildFind();
    buildSavePdf();
    buildExport();

    connect(ppViewer1, &report::PageViewer::pageChanged, this, guarded([this](int) { ppViewer1PageChange(); }));
    connect(ppViewer1, &report::PageViewer::statusChanged, this, guarded([this](const QString&) { ppViewer1StatusChange(); }));
    // Pages are made from a timer, outside any handler: the viewer has already turned the failure
    // into the user's message.
    connect(ppViewer1, &report::PageViewer::generationFailed, this, [this](const QString& message) {
        Executed = false;  // the next time the page field takes the focus the report is produced again
        showMessage(MessageKind::Error, message);
    });
    connect(ppViewer1, &report::PageViewer::zoomStepRequested, this, guarded([this](int direction) { stepZoom(direction); }));
}

// Runs in the destructor body, while this object's members still exist; the child widgets are
// deleted later, by the base class.
TCF_Preview7::~TCF_Preview7() { detachHandlers(*this); }

void TCF_Preview7::buildToolBar() {
    ToolBar1 = panel(this, "ToolBar1", QRect(0, 0, 941, 55), QFrame::Plain);
    ToolBar1->setFixedHeight(55);
    // panel() gives a plain shadow no frame at all, so the bar's shape has to be set again after
    // it.
    ToolBar1->setFrameShape(QFrame::StyledPanel);
    const QFont buttonFont = sansSerif(11, true);

    // The rectangles are laid side by side by hand: 0 + 65 = 65, 65 + 65 = 130, 130 + 8 = 138.
    // Widening one means moving those after it.
    B_Sair = pictureButton(this, ToolBar1, "B_Sair", QRect(0, 2, 65, 50), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a janela"), exitPicture(), buttonFont, [this] { B_SairClick(); });
    B_Imprime = pictureButton(this, ToolBar1, "B_Imprime", QRect(65, 2, 65, 50), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"), printerPicture(), buttonFont, [this] { B_ImprimeClick(); });
    ToolButton7 = panel(ToolBar1, "ToolButton7", QRect(130, 2, 8, 50), QFrame::Plain);

    Panel4 = panel(ToolBar1, "Panel4", QRect(138, 2, 543, 50), QFrame::Plain);
    Panel2 = panel(Panel4, "Panel2", QRect(0, 0, 155, 49), QFrame::Sunken);
    Label2 = new QLabel(QStringLiteral("Paginação"), Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(2, 2, 151, 14);
    Label2->setAlignment(Qt::AlignHCenter);
    SpeedButton3 = speedButton(Panel2, "SpeedButton3", QRect(7, 20, 25, 25));
    SpeedButton3->setToolTip(QStringLiteral("Primeira página"));
    SpeedButton3->setIcon(firstPagePicture());
    SpeedButton4 = speedButton(Panel2, "SpeedButton4", QRect(34, 20, 25, 25));
    SpeedButton4->setToolTip(QStringLiteral("Página anterior"));
    SpeedButton4->setIcon(priorPagePicture());
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Without decimals the key filter refuses the separator too. No minimum or maximum is set
    // here, and with both at 0 the field's range check accepts every finite number.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFont(sansSerif(13, true));
    SpeedButton5 = speedButton(Panel2, "SpeedButton5", QRect(98, 20, 25, 25));
    SpeedButton5->setToolTip(QStringLiteral("Próxima página"));
    SpeedButton5->setIcon(nextPagePicture());
    SpeedButton6 = speedButton(Panel2, "SpeedButton6", QRect(125, 20, 25, 25));
    SpeedButton6->setToolTip(QStringLiteral("Última página"));
    SpeedButton6->setIcon(lastPagePicture());

    Panel3 = panel(Panel4, "Panel3", QRect(158, 0, 138, 49), QFrame::Sunken);
    Label3 = new QLabel(QStringLiteral("Zoom"), Panel3);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(2, 2, 134, 14);
    Label3->setAlignment(Qt::AlignHCenter);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setGeometry(7, 21, 124, 22);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // These texts are also keys: applyZoom compares the first three word for word, percentageOf
    // reads the others, and the chosen text is stored as the preference. The first item is the one
    // FormShow falls back to.
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")});

    for (QLabel* caption : {Label2, Label3}) paintNavy(caption, QPalette::WindowText);

    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this] { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded([this] { SpeedButton6Click(); }));
    // activated is raised by the user's choice and not by setCurrentIndex, so code that selects an
    // item must apply the zoom itself, as FormShow and stepZoom do.
    connect(AdrockComboBox1, &QComboBox::activated, this, guarded([this](int) { AdrockComboBox1Change(); }));
    NumEdit1->OnEnter = [this] { runGuarded([this] { NumEdit1Enter(); }); };
    NumEdit1->OnExit = [this] { runGuarded([this] { NumEdit1Exit(); }); };
    NumEdit1->OnKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) {
        runGuarded([&] { NumEdit1KeyDown(key, modifiers); });
    };
}

void TCF_Preview7::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, const QString& caption, const QKeySequence& shortcut, auto handler) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);  // the short-cut works wherever the focus is in the window
        connect(action, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
        return action;
    };
    Imprime1 = item("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), &TCF_Preview7::Imprime1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = item("Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G),
                        &TCF_Preview7::Irparapgina1Click);
    // Ctrl+Z means undo in an ordinary line edit; TNumEdit::event leaves Ctrl combinations to the
    // window, so the shortcut also works while the page field has the focus.
    Zoom1 = item("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TCF_Preview7::Zoom1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Sair1 = item("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), &TCF_Preview7::Sair1Click);
    // Zoom keys as in other viewers, stepping through the zoom list; not items of the menu.
    const auto zoomKeys = [this](const QList<QKeySequence>& keys, int direction) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, guarded([this, direction] { stepZoom(direction); }));
    };
    // Ctrl+Equal serves keyboards where plus is the shifted equals key.
    zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, 1);
    zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, -1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

void previewReport(report::Report& Report, QWidget* owner, const std::function<void(TCF_Preview7&)>& prepare) {
    // The window lives on this stack frame, so the call returns only after the preview has ended.
    // prepare sees CF_Preview7 already set, but runs before the viewer has the report and before
    // the window is shown.
    TCF_Preview7 window(owner);
    CF_Preview7 = &window;
    if (prepare) prepare(window);
    window.Execute(Report);
}

void TCF_Preview7::Execute(report::Report& Report) {
    // Must come before exec(): showing the window applies the zoom and focuses the page field, and
    // both work on the viewer. The viewer receives the report's address, so the report has to stay
    // alive during the preview.
    ppViewer1->setReport(&Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// A window restored from the task bar is shown again by the window system: not a new show.
void TCF_Preview7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // Comes before the focus is set, because it clears Executed. When the field then receives the
    // focus, TNumEdit calls OnEnter, and NumEdit1Enter produces the report at the restored zoom.
    runGuarded([this] { FormShow(); });
    NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

// The zoom list starts at the zoom the user chose last, else at page width, where the viewer
// starts; selecting it from code raises no change event.
void TCF_Preview7::FormShow() {
    Executed = false;
    const QSignalBlocker quiet(AdrockComboBox1);
    // A stored "300%" is one of the close zooms and goes to zoomOutsideList; "75%" is found in the
    // list; a text found in neither gives -1, which max() turns into item 0.
    const QString chosen = session::readPreference(zoomPreference);
    if (std::ranges::find(closeZooms, percentageOf(chosen)) != std::end(closeZooms))
        zoomOutsideList(percentageOf(chosen));
    else
        AdrockComboBox1->setCurrentIndex(std::max(0, AdrockComboBox1->findText(chosen)));
    // Called directly rather than through AdrockComboBox1Change, which would also write the
    // preference back and move the focus.
    applyZoom();
}

void TCF_Preview7::NumEdit1Enter() {
    if (Executed) return;
    ppViewer1->printToDevices();
    // Set only after printToDevices() has returned, so if it throws, the next entry into the field
    // tries again.
    Executed = true;
}

void TCF_Preview7::B_ImprimeClick() {
    setActionMessage();
    // The completion text depends on print() returning true; otherwise the message stays as the
    // call above left it.
    if (ppViewer1->print()) setActionMessage(QStringLiteral("Impressão concluída"));
}

void TCF_Preview7::ppViewer1PageChange() {
    // Setting the value from code runs neither OnEnter nor OnExit, so a page change does not lead
    // back into gotoPage.
    NumEdit1->setValue(ppViewer1->absolutePageNo());
    setActionMessage();
}

void TCF_Preview7::NumEdit1Exit() {
    setActionMessage();
    // A value of 12 is written "12", which toInt() accepts. 3000000000 is written in full but does
    // not fit an int, so it ends in the error below and the page on screen stays.
    const QString text = QString::number(NumEdit1->Value(), 'g', 17);
    bool whole = false;
    const int page = text.toInt(&whole);
    if (!whole) throw data::Error::userInput(QStringLiteral("'%1' não é um número inteiro válido.").arg(text));
    ppViewer1->gotoPage(page);
    // The field reads the page on screen, also when the number typed was past the last page.
    if (ppViewer1->absolutePageNo() > 0) NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TCF_Preview7::NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    const int bottom = vertical->maximum();
    // Only these four modifiers are compared, so Ctrl+Home on the numeric keypad counts although
    // it carries KeypadModifier, while Ctrl+Shift+Home does not.
    const bool ctrlAlone = (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                           Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    // Goes to the typed page at once, by the same steps as leaving the field.
    case Qt::Key_Enter: NumEdit1Exit(); break;
    case Qt::Key_PageUp:
        // Scrolls within the page first and turns it only from the top edge, landing at the bottom
        // of the page before. With a single step of 20 one key press moves 200. A page that fits
        // the window has a range of 0, so the key turns it at once.
        if (vertical->value() != 0) {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        } else {
            ppViewer1->priorPage();
            // The maximum is asked for again instead of using bottom, which was read before the
            // page changed.
            vertical->setValue(vertical->maximum());
        }
        break;
    case Qt::Key_PageDown:
        if (vertical->value() != bottom) {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        } else {
            ppViewer1->nextPage();
            vertical->setValue(0);
        }
        break;
    case Qt::Key_Home:
        if (ctrlAlone)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_End:
        if (ctrlAlone)
            ppViewer1->lastPage();
        else
            vertical->setValue(vertical->maximum());
        break;
    // A scroll bar clamps setValue() to its range, so the arrow keys need no checks at either end.
    case Qt::Key_Left: horizontal->setValue(horizontal->value() - horizontal->singleStep()); break;
    case Qt::Key_Right: horizontal->setValue(horizontal->value() + horizontal->singleStep()); break;
    case Qt::Key_Up: vertical->setValue(vertical->value() - vertical->singleStep()); break;
    case Qt::Key_Down: vertical->setValue(vertical->value() + vertical->singleStep()); break;
    default: break;
    }
}

void TCF_Preview7::AdrockComboBox1Change() {
    setActionMessage();
    applyZoom();
    session::writePreference(zoomPreference, zoomText());
    // Returns the keyboard to the page field, whose key handler scrolls the viewer. If Executed
    // was cleared by a failure, entering the field also produces the report again.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// The list's item, or with none chosen the zoom outside the list, which the status line names.
void TCF_Preview7::applyZoom() {
    const QString item = zoomText();
    L_Zoom->setText(AdrockComboBox1->currentIndex() < 0 ? QStringLiteral("Zoom %1").arg(item) : QString());
    if (item == u"Largura da Página")
        ppViewer1->setZoomSetting(report::PageViewer::ZoomSetting::PageWidth);
    else if (item == u"Página Inteira")
        ppViewer1->setZoomSetting(report::PageViewer::ZoomSetting::WholePage);
    else if (item == u"Tamanho Normal")
        ppViewer1->setZoomPercentage(100);
    else if (percentageOf(item) > 0)
        ppViewer1->setZoomPercentage(percentageOf(item));
}

QString TCF_Preview7::zoomText() const {
    // With no item chosen, the placeholder is where the zoom is kept: zoomOutsideList writes
    // "300%" there, and applyZoom and the stored preference get it from here.
    return AdrockComboBox1->currentIndex() < 0 ? AdrockComboBox1->placeholderText() : AdrockComboBox1->currentText();
}

// No item is chosen; the list shows the percentage greyed, as a hint rather than an item.
void TCF_Preview7::zoomOutsideList(int percentage) {
    AdrockComboBox1->setCurrentIndex(-1);
    AdrockComboBox1->setPlaceholderText(QStringLiteral("%1%").arg(percentage));
}

// The next percentage of the zoom list or past its largest item, above (1) or below (-1) the zoom
// on screen, chosen as the user would choose it; past either end nothing changes.
void TCF_Preview7::stepZoom(int direction) {
    // Starts from the percentage on screen and not from the chosen item, so stepping also works
    // from page width or whole page: at 87 the next step is 100 upwards and 75 downwards.
    const double shown = ppViewer1->shownPercentage();
    std::vector<int> percentages(std::begin(closeZooms), std::end(closeZooms));
    for (int i = 0; i < AdrockComboBox1->count(); ++i)
        if (const int percentage = percentageOf(AdrockComboBox1->itemText(i)); percentage > 0) percentages.push_back(percentage);
    std::ranges::sort(percentages);
    // Descending order makes the first match below the current zoom the nearest one.
    if (direction < 0) std::ranges::reverse(percentages);
    // The half point of tolerance treats a zoom shown as 99.8 as 100, so a step up goes to 150
    // instead of seeming to do nothing.
    const auto next = std::ranges::find_if(percentages, [=](int p) { return direction > 0 ? p > shown + 0.5 : p < shown - 0.5; });
    if (next == percentages.end()) return;
    const int item = AdrockComboBox1->findText(QStringLiteral("%1%").arg(*next));
    if (item >= 0)
        AdrockComboBox1->setCurrentIndex(item);
    else
        zoomOutsideList(*next);
    // Selecting from code raises no activated signal, so the handler is called here to apply and
    // store the new zoom.
    AdrockComboBox1Change();
}

}  // namespace r214::forms
