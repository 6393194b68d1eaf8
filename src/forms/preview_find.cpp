// The preview window's find group: a box in the tool bar with its two toggles, Ctrl+F, F3 and
// Shift+F3, and the search's status in the status line.
#include "forms/beep.h"
#include "forms/button_pictures.h"
#include "forms/error_display.h"
#include "forms/command_button.h"
#include "forms/preview7.h"
#include "session/preferences.h"

#include <QLayout>

namespace r214::forms {

namespace {

const QString highlightAllPreference = QStringLiteral("find/highlight_all");
const QString wholeWordsPreference = QStringLiteral("find/whole_words");

// A toggle kept as a preference; absent, it is as given.
bool readToggle(const QString& key, bool absent) {
    // An empty string counts as nothing kept. Any other text but exactly "true" reads as off: with
    // absent true, an empty value gives on and "false" gives off.
    const QString kept = session::readPreference(key);
    return kept.isEmpty() ? absent : kept == u"true";
}

void keepToggle(const QString& key, bool on) {
    session::writePreference(key, on ? QStringLiteral("true") : QStringLiteral("false"));
}

// The action is the single holder of the state: as the button's default action it supplies the
// icon, tool tip and checked state, and a click on the button triggers it. With no focus policy,
// the click leaves the keyboard focus where it was.
QToolButton* toggleButton(QWidget* parent, const char* name, QAction* action, const QRect& place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setGeometry(place);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// Needs Panel4, Panel1 with its layout, L_Status, ppViewer1, PopupMenu1 and Sair1 already built,
// since the group is placed in, styled after or connected to them.
void TCF_Preview7::buildFind() {
    Panel5 = new QFrame(Panel4);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(299, 0, 238, 49);
    Panel5->setFrameShape(QFrame::Panel);
    Panel5->setFrameShadow(QFrame::Sunken);
    Label5 = new QLabel(QStringLiteral("Localizar"), Panel5);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(2, 2, 234, 14);
    Label5->setAlignment(Qt::AlignHCenter);
    paintNavy(Label5, QPalette::WindowText);
    edtLocalizar = new FindBox(Panel5);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setGeometry(7, 21, 176, 22);
    edtLocalizar->setToolTip(QStringLiteral("Localizar um texto nas páginas (Ctrl+F; F3 a próxima, Shift+F3 a anterior)"));

    // A label apart from L_Mensagem, so that clearing the action message leaves the search status
    // standing.
    L_Localizar = new QLabel(Panel1);
    L_Localizar->setObjectName(QStringLiteral("L_Localizar"));
    L_Localizar->setFont(L_Status->font());
    Panel1->layout()->addWidget(L_Localizar);

    Localizador = new report::TextFinder(*ppViewer1, this);
    connect(Localizador, &report::TextFinder::statusChanged, L_Localizar, &QLabel::setText);
    connect(Localizador, &report::TextFinder::notFound, this, [] { beep(); });

    // Adding the action to the window as well as to the menu lets its short-cut work while the
    // menu is closed. Each insertion goes directly before Sair1, so the items stand in the order
    // of the calls below. The handler is captured by value because the connection outlives the
    // call.
    const auto item = [this](const char* name, const QString& caption, const QKeySequence& shortcut, auto handler) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        PopupMenu1->insertAction(Sair1, action);
        connect(action, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
        return action;
    };
    Localizar1 = item("Localizar1", QStringLiteral("Localizar ..."), QKeySequence(Qt::CTRL | Qt::Key_F),
                      &TCF_Preview7::Localizar1Click);
    LocalizarProxima1 = item("LocalizarProxima1", QStringLiteral("Localizar próxima"), QKeySequence(Qt::Key_F3),
                             &TCF_Preview7::LocalizarProxima1Click);
    LocalizarAnterior1 = item("LocalizarAnterior1", QStringLiteral("Localizar anterior"),
                              QKeySequence(Qt::SHIFT | Qt::Key_F3), &TCF_Preview7::LocalizarAnterior1Click);
    MarcarTodas1 = item("MarcarTodas1", QStringLiteral("Marcar todas as ocorrências"), QKeySequence(),
                        &TCF_Preview7::MarcarTodas1Click);
    PalavraInteira1 = item("PalavraInteira1", QStringLiteral("Somente palavras inteiras"), QKeySequence(),
                           &TCF_Preview7::PalavraInteira1Click);
    PopupMenu1->insertSeparator(Sair1)->setObjectName(QStringLiteral("N4"));
    // setChecked does not emit triggered, so restoring a toggle neither runs its handler nor
    // writes the preference back. The finder therefore has to be given both states explicitly
    // afterwards.
    MarcarTodas1->setCheckable(true);
    MarcarTodas1->setIcon(highlightAllPicture());
    MarcarTodas1->setChecked(readToggle(highlightAllPreference, true));
    PalavraInteira1->setCheckable(true);
    PalavraInteira1->setIcon(wholeWordPicture());
    PalavraInteira1->setChecked(readToggle(wholeWordsPreference, false));
    Localizador->setHighlightAll(MarcarTodas1->isChecked());
    Localizador->setWholeWords(PalavraInteira1->isChecked());
    // The box ends at 7 + 176 = 183; the buttons take 185 to 207 and 209 to 231, leaving 2 pixels
    // between neighbours inside the 238 wide panel.
    B_MarcarTodas = toggleButton(Panel5, "B_MarcarTodas", MarcarTodas1, QRect(185, 21, 22, 22));
    B_PalavraInteira = toggleButton(Panel5, "B_PalavraInteira", PalavraInteira1, QRect(209, 21, 22, 22));

    connect(edtLocalizar, &FindBox::nextRequested, this, guarded([this] { LocalizarProxima1Click(); }));
    connect(edtLocalizar, &FindBox::previousRequested, this, guarded([this] { LocalizarAnterior1Click(); }));
    connect(edtLocalizar, &FindBox::leaveRequested, this, guarded([this] { edtLocalizarLeave(); }));
}

// Selecting the whole text lets typing replace it, while a text left as it was can still be
// stepped through with F3.
void TCF_Preview7::Localizar1Click() {
    setActionMessage();
    edtLocalizar->setFocus(Qt::ShortcutFocusReason);
    edtLocalizar->selectAll();
}

// A text other than the one last searched starts a new search; the same text steps on.
void TCF_Preview7::LocalizarProxima1Click() {
    setActionMessage();
    if (edtLocalizar->text() != Localizador->text())
        Localizador->find(edtLocalizar->text());
    else
        Localizador->findNext();
}

// triggered arrives after the action has flipped, so isChecked is already the new state. The
// finder changes before the preference is written.
void TCF_Preview7::MarcarTodas1Click() {
    setActionMessage();
    Localizador->setHighlightAll(MarcarTodas1->isChecked());
    keepToggle(highlightAllPreference, MarcarTodas1->isChecked());
}

// A search under way or done starts again, from the page on view, under the new rule.
void TCF_Preview7::PalavraInteira1Click() {
    setActionMessage();
    Localizador->setWholeWords(PalavraInteira1->isChecked());
    keepToggle(wholeWordsPreference, PalavraInteira1->isChecked());
}

// A text not yet searched starts the same search as F3 does, with no direction given. After a
// search for "abc", a box now holding "abd" calls find, and one still holding "abc" calls
// findPrevious.
void TCF_Preview7::LocalizarAnterior1Click() {
    setActionMessage();
    if (edtLocalizar->text() != Localizador->text())
        Localizador->find(edtLocalizar->text());
    else
        Localizador->findPrevious();
}

}  // namespace r214::forms
