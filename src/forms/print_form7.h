#pragma once

#include "forms/global_form7.h"
#include "report/report_model.h"

#include <QMenu>
#include <QToolButton>

namespace r214::forms {

// The base of every report parameter window: the report tool bar ("&Visualiza", "&Imprime",
// "&Sair") whose two report buttons run the derived window's handler through a guard that first
// takes the focus away from the edited control and refuses a second run while one is going on.
class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(QObject* Sender)>;

    explicit TCF_Print_Form7(QWidget* owner = nullptr);

    QToolButton* B_Visualiza;
    QToolButton* B_Imprime;
    QFrame* Template_Separator2;
    QToolButton* B_Sair;
    QMenu* Print_PopupMenu;
    QAction* Visualiza1;
    QAction* Imprime1;
    QAction* Sair1;

    // The report buttons' handlers; a derived window redefines them.
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    void B_SairClick() { close(); }
    void Visualiza1Click() { B_Visualiza->click(); }
    void Imprime1Click() { B_Imprime->click(); }
    void Sair1Click() { B_Sair->click(); }
    void ToolButton6Click() { close(); }
    void B_ConfiguraClick();

    // Opens the report in a new preview window (stored in CF_Preview7) and returns when it
    // closes; the window is released then, also on failure.
    void Preview(QObject* Sender, report::Report& Report);

    bool busy() const { return BotaoClicado; }

protected:
    // What a report button's click runs, as the window's layout binds it; by default the
    // button's own handler. A derived window may bind a button to another handler.
    void bindReportButton(QToolButton* button, ClickHandler handler);

private:
    void FormCreate();
    void ExecutaEventoVisualiza(QObject* Sender);
    void ExecutaEventoImprime(QObject* Sender);
    void runReportHandler(QObject* Sender, const ClickHandler& handler);

    bool BotaoClicado = false;
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;
};

}  // namespace r214::forms
