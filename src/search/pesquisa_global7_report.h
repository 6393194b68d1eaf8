#pragma once

#include "search/search_dialog.h"

#include <QLabel>
#include <QVariant>

namespace r214::search {

enum class pgStyle { pgSingle, pgWordSearch };

// What a caller hands the multi-select search before each Open.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgStyle::pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// The search dialog that returns the values of the rows the user marks (or of the current
// row), with a word search and an active / inactive filter.
class TF_PesquisaGlobal7Report : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(data::Connection& connection, QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;
    int ResultField = 0;

    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QFrame* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;

    // Shows the dialog on parametrosPesquisa; the values chosen, or none when the user cancelled
    // or the statement could not be prepared.
    std::optional<QStringList> Open();

    void B_LocalizaClick() override;
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    // Enter: where no row is marked, the current row is taken, as a double click takes it.
    void OK1Click() override;
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void resultOpened() override;
    void gridDoubleClicked() override { cxGrid1DBTableView1DblClick(); }
    // Space on the grid turns the current row's mark.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LimpaParametros() { parametrosPesquisa = TParametrosPesquisa(); }
    QStringList MontaConsulta() const;
    void search(bool confirmSingleRow);
    void setMarks(const std::function<bool(bool)>& mark);
    // The grid column of the field that lands in the last slot, which is never shown; -1 when none.
    int lastSlotColumn() const;
    QStringList collectResult();

    bool vAtualizandoCheck = false;
    bool m_showing = false;
};

}  // namespace r214::search
