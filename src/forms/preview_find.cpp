// The preview window's find group: a box in the tool bar, Ctrl+F, F3 and Shift+F3, and the
// search's status in the status line.
#include "forms/beep.h"
#include "forms/error_display.h"
#include "forms/command_button.h"
#include "forms/preview7.h"

#include <QHBoxLayout>

namespace r214::forms {

void TCF_Preview7::buildFind() {
    Panel5 = new QFrame(Panel4);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(299, 0, 190, 49);
    Panel5->setFrameShape(QFrame::Panel);
    Panel5->setFrameShadow(QFrame::Sunken);
    Label5 = new QLabel(QStringLiteral("Localizar"), Panel5);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(2, 2, 186, 14);
    Label5->setAlignment(Qt::AlignHCenter);
    paintNavy(Label5, QPalette::WindowText);
    edtLocalizar = new FindBox(Panel5);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setGeometry(7, 21, 176, 22);
    edtLocalizar->setToolTip(QStringLiteral("Localizar um texto nas páginas (Ctrl+F; F3 a próxima, Shift+F3 a anterior)"));

    L_Localizar = new QLabel(Panel1);
    L_Localizar->setObjectName(QStringLiteral("L_Localizar"));
    L_Localizar->setFont(L_Status->font());
    Panel1->layout()->addWidget(L_Localizar);

    Localizador = new report::TextFinder(*ppViewer1, this);
    connect(Localizador, &report::TextFinder::statusChanged, L_Localizar, &QLabel::setText);
    connect(Localizador, &report::TextFinder::notFound, this, [] { beep(); });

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
    PopupMenu1->insertSeparator(Sair1)->setObjectName(QStringLiteral("N4"));

    connect(edtLocalizar, &FindBox::nextRequested, this, guarded([this] { LocalizarProxima1Click(); }));
    connect(edtLocalizar, &FindBox::previousRequested, this, guarded([this] { LocalizarAnterior1Click(); }));
    connect(edtLocalizar, &FindBox::leaveRequested, this, guarded([this] { edtLocalizarLeave(); }));
}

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

void TCF_Preview7::LocalizarAnterior1Click() {
    if (edtLocalizar->text() != Localizador->text())
        Localizador->find(edtLocalizar->text());
    else
        Localizador->findPrevious();
}

}  // namespace r214::forms
