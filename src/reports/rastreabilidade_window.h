#pragma once

#include "forms/date_edit.h"
#include "forms/db_lookup_combo_box.h"
#include "forms/print_form7.h"
#include "reports/rastreabilidade_report.h"
#include "search/pesquisa_global7_report.h"
#include "session/global_library.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace r214::reports {

// The R214 window: production line, slaughter date, lot and destinations, then the report on
// screen or on paper.
class TF_RRastreabilidadeCaracterisitcasAbate : public forms::TCF_Print_Form7 {
    Q_OBJECT
public:
    TF_RRastreabilidadeCaracterisitcasAbate(session::TGlobal_Library& globalLibrary,
                                            search::TF_PesquisaGlobal7Report& destinationSearch, QWidget* owner = nullptr);
    ~TF_RRastreabilidadeCaracterisitcasAbate() override;

    RastreabilidadeReport report;

    QLabel* Label1;
    forms::DBLookupComboBox* DBLookupComboBoxLinha;
    QLabel* Label2;
    forms::DateEdit* cxDateEditDataAbate;
    QLabel* Label3;
    forms::DBLookupComboBox* DBLookupComboBoxLote;
    QLabel* lblDestino;
    QPlainTextEdit* edtDestinos;
    QToolButton* b_pesquisaDestino;
    QLabel* lblDestinos;

    void FormShow();
    void DBLookupComboBoxLinhaCloseUp();
    // Every way of choosing a line (keyboard, typing, wheel, the list) moves the line list's
    // current row to it, so that the lots and the company of the run follow the line.
    void DBLookupComboBoxLinhaChange();
    void DBLookupComboBoxLinhaExit() { refreshLots(); }
    void cxDateEditDataAbateExit() { refreshLots(); }
    void Q_LoteAbateBeforeOpen(data::Query& DataSet);
    // F3 searches; Ctrl+Enter and Shift+Enter start a new line, where Enter alone moves on.
    // Returns true when the key is used up here.
    bool edtDestinosKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void edtDestinosExit();
    void b_pesquisaDestinoClick();
    void B_VisualizaClick(QObject* Sender) override;

    // How the report reaches the printer; the print dialog by default.
    std::function<void(report::Report&)> printReport;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshLots();
    void moveLineRowToKey();
    // "Empresa 1": the session's active company, named in the titles of this window and its
    // previews, so that windows open side by side can be told apart.
    QString activeCompany();

    // The library's session module and destination search: the library releases every R214 window
    // before either of them.
    session::TGlobal_Library& m_globalLibrary;
    search::TF_PesquisaGlobal7Report& m_destinationSearch;
    QString m_company;  // as the window opened
};

}  // namespace r214::reports
