/*
 * Gives a report window its buttons for viewing, printing and closing, and runs one report handler
 * at a time. A click on either report button passes through runReportHandler, which holds the
 * shared flag BotaoClicado while the handler bound to that button works. FormCreate binds handlers
 * that do nothing, and bindReportButton puts a window's own in their place. A handler can show its
 * report through Preview, which returns once the user has closed the preview.
 */
#include "forms/print_form7.h"

#include "forms/command_button.h"
#include "forms/error_display.h"
#include "forms/preview7.h"

#include <QPrintDialog>
#include <QPrinter>

namespace r214::forms {

TCF_Print_Form7::TCF_Print_Form7(QWidget* owner) : TCF_Global_Form7(owner) {
    setObjectName(QStringLiteral("CF_Print_Form7"));
    setWindowTitle(QStringLiteral("Relatorio"));
    // Minimize, maximize and help are masked out last, so they stay off even if the inherited
    // flags contain them.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) &
                   ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    setClientSize(481, 199);

    B_Visualiza = commandButton(ToolBar1, "B_Visualiza", QStringLiteral("&Visualiza"), QRect(5, 2, 65, 26));
    B_Visualiza->setToolTip(QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = commandButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"), QRect(70, 2, 65, 26));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    Template_Separator2 = new QFrame(ToolBar1);
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    Template_Separator2->setGeometry(135, 2, 8, 26);
    B_Sair = commandButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QRect(143, 2, 65, 26));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    // Not attached to the window: its short-cuts stay inactive unless a derived window attaches it.
    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    Visualiza1 = Print_PopupMenu->addAction(QStringLiteral("&Visualiza"), QKeySequence(Qt::CTRL | Qt::Key_I), this,
                                            guarded([this] { Visualiza1Click(); }));
    Visualiza1->setObjectName(QStringLiteral("Visualiza1"));
    Imprime1 = Print_PopupMenu->addAction(QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                                          guarded([this] { Imprime1Click(); }));
    Imprime1->setObjectName(QStringLiteral("Imprime1"));
    Print_PopupMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    Sair1 = Print_PopupMenu->addAction(QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_F4), this,
                                       guarded([this] { Sair1Click(); }));
    Sair1->setObjectName(QStringLiteral("Sair1"));

    connect(B_Sair, &QToolButton::clicked, this, guarded([this] { B_SairClick(); }));
    // Comes last because it connects B_Visualiza and B_Imprime, which must exist by then.
    FormCreate();
}

// The layout binds each report button to its own handler; the guards stand in front of them.
void TCF_Print_Form7::FormCreate() {
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };
    // The connection names the guard, not the handler: the bound handler is looked up at each
    // click, so a later bindReportButton takes effect without reconnecting.
    connect(B_Visualiza, &QToolButton::clicked, this, guarded([this] { ExecutaEventoVisualiza(B_Visualiza); }));
    connect(B_Imprime, &QToolButton::clicked, this, guarded([this] { ExecutaEventoImprime(B_Imprime); }));
    BotaoClicado = false;
}

// Replaces the handler bound before. Any button other than B_Visualiza sets the print handler.
void TCF_Print_Form7::bindReportButton(QToolButton* button, ClickHandler handler) {
    (button == B_Visualiza ? EventoVisualizaFilho : EventoImprimeFilho) = std::move(handler);
}

// These two are the initial bindings, so a click before bindReportButton passes the guard and has
// no effect.
void TCF_Print_Form7::B_VisualizaClick(QObject*) {}
void TCF_Print_Form7::B_ImprimeClick(QObject*) {}

void TCF_Print_Form7::ExecutaEventoVisualiza(QObject* Sender) { runReportHandler(Sender, EventoVisualizaFilho); }
void TCF_Print_Form7::ExecutaEventoImprime(QObject* Sender) { runReportHandler(Sender, EventoImprimeFilho); }

void TCF_Print_Form7::runReportHandler(QObject* Sender, const ClickHandler& handler) {
    clearActiveControl();
    // A handler may run an event loop, as the modal preview does, and another click can arrive
    // meanwhile. It ends here, before the try, so the flag still belongs to the handler under way.
    // With one flag for both buttons, printing is refused while viewing runs.
    if (BotaoClicado) throw SilentAbort();
    BotaoClicado = true;
    try {
        if (handler) handler(Sender);
    } catch (...) {
        // Without this reset, one failed report would leave both buttons refusing every later
        // click.
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TCF_Print_Form7::B_ConfiguraClick() {
    QPrinter printer;
    QPrintDialog PrintDialog1(&printer, this);
    PrintDialog1.setOption(QAbstractPrintDialog::PrintPageRange);
    PrintDialog1.exec();
}

// The window is the application's, not this one's.
void TCF_Print_Form7::Preview(QObject*, report::Report& Report) { previewReport(Report, nullptr); }

}  // namespace r214::forms
