#include "reports/rastreabilidade_window.h"

#include "forms/button_pictures.h"
#include "forms/command_button.h"
#include "forms/error_display.h"
#include "forms/preview7.h"
#include "forms/window_handlers.h"
#include "report/devices.h"
#include "report/fonts.h"
#include "report/plant_locale.h"
#include "reports/csv_export.h"
#include "reports/destination_filter.h"
#include "reports/report_statements.h"
#include "reports/run_export.h"
#include "reports/xlsx_export.h"
#include "session/database_routines.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace r214::reports {

namespace {

// The captions keep their right edge; the substitute font runs a little wider than the original,
// so each label may grow to the left.
QLabel* rightAligned(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place.adjusted(-20, -2, 0, 2));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The preview's export of the run on view, written as the preview asks, a slice of rows at a
// time; the rows are read anew, beside the pages being laid out from them.
class PreviewExport final : public forms::ExportJob {
public:
    PreviewExport(RastreabilidadeReport& report, const RunRequest& run, const QString& path)
        : m_run(report, run, QDateTime::currentDateTime()), m_carcasses(m_run.carcassCount()) {
        if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            m_writer = std::make_unique<CsvExport>(m_run, path, false);
        else
            m_writer = std::make_unique<XlsxExport>(m_run, path);
    }

    bool writeMore(int rows) override { return m_writer->writeMore(rows); }

    QString progress() const override {
        const QLocale figures = report::plantLocale();
        const int written = m_writer->rowsWritten();
        // A carcass committed since the summaries were read may make one more.
        return QStringLiteral("Exportando… %1 de %2 carcaças")
            .arg(figures.toString(written), figures.toString(std::max(written, m_carcasses)));
    }

private:
    RunExport m_run;
    int m_carcasses;  // as the run's summaries count them
    std::unique_ptr<ExportWriter> m_writer;
};

}  // namespace

TF_RRastreabilidadeCaracterisitcasAbate::TF_RRastreabilidadeCaracterisitcasAbate(
    session::TGlobal_Library& globalLibrary, search::TF_PesquisaGlobal7Report& destinationSearch, QWidget* owner)
    : forms::TCF_Print_Form7(owner),
      report(globalLibrary.DBXConnection),
      printReport([this](report::Report& r) { report::printReportWithDialog(r, this); }),
      m_globalLibrary(globalLibrary),
      m_destinationSearch(destinationSearch) {
    setObjectName(QStringLiteral("F_RRastreabilidadeCaracterisitcasAbate"));
    setWindowTitle(QStringLiteral("R214 - Rastreabilidade Características do Abate"));
    setClientSize(494, 361);

    Label1 = rightAligned(this, "Label1", QStringLiteral("Linha Produção"), QRect(33, 86, 75, 13));
    DBLookupComboBoxLinha = new forms::DBLookupComboBox(this, report.dataSets.Q_LinhaProducao,
                                                        QStringLiteral("ID_LINHA_PRODUCAO"), QStringLiteral("DESCRICAO"));
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(111, 82, 353, 21);
    Label2 = rightAligned(this, "Label2", QStringLiteral("Data do Abate"), QRect(40, 111, 69, 13));
    cxDateEditDataAbate = new forms::DateEdit(this);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setGeometry(111, 107, 140, 21);
    Label3 = rightAligned(this, "Label3", QStringLiteral("Lote"), QRect(87, 136, 21, 13));
    DBLookupComboBoxLote = new forms::DBLookupComboBox(this, report.dataSets.Q_LoteAbate, QStringLiteral("SEQUENCIA"),
                                                       QStringLiteral("PROPRIEDADE_RURAL"));
    DBLookupComboBoxLote->setObjectName(QStringLiteral("DBLookupComboBoxLote"));
    DBLookupComboBoxLote->setGeometry(111, 132, 353, 21);
    lblDestino = rightAligned(this, "lblDestino", QStringLiteral("Habilitação"), QRect(55, 158, 53, 13));
    edtDestinos = new QPlainTextEdit(this);
    edtDestinos->setObjectName(QStringLiteral("edtDestinos"));
    edtDestinos->setGeometry(111, 157, 81, 54);
    edtDestinos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtDestinos->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtDestinos->setTabChangesFocus(true);
    edtDestinos->setToolTip(QStringLiteral("Códigos das habilitações: um por linha (Ctrl+Enter) ou separados por vírgula, "
                                           "ponto e vírgula ou espaço. F3 pesquisa."));
    b_pesquisaDestino = new QToolButton(this);
    b_pesquisaDestino->setObjectName(QStringLiteral("b_pesquisaDestino"));
    b_pesquisaDestino->setGeometry(193, 158, 23, 21);
    b_pesquisaDestino->setAutoRaise(true);
    b_pesquisaDestino->setFocusPolicy(Qt::NoFocus);
    b_pesquisaDestino->setIcon(forms::magnifierPicture());
    lblDestinos = new QLabel(QStringLiteral("<Todos>"), this);
    lblDestinos->setObjectName(QStringLiteral("lblDestinos"));
    lblDestinos->setGeometry(218, 161, 80, 13);
    QFont bold(report::installedFamily(QStringLiteral("MS Sans Serif")));
    bold.setPointSize(8);
    bold.setBold(true);
    lblDestinos->setFont(bold);
    forms::paintNavy(lblDestinos, QPalette::WindowText);

    setTabOrder(DBLookupComboBoxLinha, cxDateEditDataAbate);
    setTabOrder(cxDateEditDataAbate, DBLookupComboBoxLote);
    setTabOrder(DBLookupComboBoxLote, edtDestinos);

    report.dataSets.Q_LoteAbate.setBeforeOpen([this](data::Query& dataSet) { Q_LoteAbateBeforeOpen(dataSet); });
    DBLookupComboBoxLinha->OnCloseUp = [this] { forms::runGuarded([this] { DBLookupComboBoxLinhaCloseUp(); }); };
    DBLookupComboBoxLinha->OnChange = [this] { forms::runGuarded([this] { DBLookupComboBoxLinhaChange(); }); };
    bindExit(DBLookupComboBoxLinha, [this] { DBLookupComboBoxLinhaExit(); });
    bindExit(cxDateEditDataAbate, [this] { cxDateEditDataAbateExit(); });
    bindExit(edtDestinos, [this] { edtDestinosExit(); });
    connect(b_pesquisaDestino, &QToolButton::clicked, this, forms::guarded([this] { b_pesquisaDestinoClick(); }));
    // One handler serves both report buttons.
    bindReportButton(B_Imprime, [this](QObject* sender) { B_VisualizaClick(sender); });
}

// The report and its data sets are released before the controls that show them: nothing of the
// window may answer in between.
TF_RRastreabilidadeCaracterisitcasAbate::~TF_RRastreabilidadeCaracterisitcasAbate() { forms::detachHandlers(*this); }

// A window restored from the task bar is shown again by the window system: not a new show.
void TF_RRastreabilidadeCaracterisitcasAbate::showEvent(QShowEvent* event) {
    forms::TCF_Print_Form7::showEvent(event);
    if (event->spontaneous()) return;
    forms::runGuarded([this] { FormShow(); });
    DBLookupComboBoxLinha->setFocus();
}

void TF_RRastreabilidadeCaracterisitcasAbate::FormShow() {
    m_company = activeCompany();
    setWindowTitle(QStringLiteral("R214 - Rastreabilidade Características do Abate - %1").arg(m_company));
    cxDateEditDataAbate->setDate(QDate::currentDate());
    data::Query& lines = report.dataSets.Q_LinhaProducao;
    lines.open();
    lines.first();
    DBLookupComboBoxLinha->refresh();
    DBLookupComboBoxLinha->setKeyValue(lines.isEmpty() ? QVariant() : lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).value());
    refreshLots();
    data::Query& lots = report.dataSets.Q_LoteAbate;
    DBLookupComboBoxLote->setKeyValue(lots.isEmpty() ? QVariant() : lots.fieldByName(QStringLiteral("SEQUENCIA")).value());
}

QString TF_RRastreabilidadeCaracterisitcasAbate::activeCompany() {
    data::Query company(m_globalLibrary.DBXConnection);
    company.setSql(activeCompanySql());
    company.open();
    return QStringLiteral("Empresa %1").arg(company.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(), 0, 'f', 0);
}

// The chosen lot stays chosen only when the new list has its sequence; otherwise the box goes
// back to "< Todos >" (0), so that the run never filters by a lot the box does not show.
void TF_RRastreabilidadeCaracterisitcasAbate::refreshLots() {
    data::Query& lots = report.dataSets.Q_LoteAbate;
    lots.close();
    lots.open();
    DBLookupComboBoxLote->refresh();
    if (!DBLookupComboBoxLote->holdsKey()) DBLookupComboBoxLote->setKeyValue(0);
}

void TF_RRastreabilidadeCaracterisitcasAbate::Q_LoteAbateBeforeOpen(data::Query& DataSet) {
    data::Query& lines = report.dataSets.Q_LinhaProducao;
    data::Param& company = DataSet.paramByName(QStringLiteral("codigo_empresa"));
    if (lines.isActive() && !lines.eof())
        company.setAsFloat(lines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    else
        company.clear();
    DataSet.paramByName(QStringLiteral("data_abate")).setAsDate(cxDateEditDataAbate->date());
}

void TF_RRastreabilidadeCaracterisitcasAbate::DBLookupComboBoxLinhaCloseUp() {
    moveLineRowToKey();
    refreshLots();
}

void TF_RRastreabilidadeCaracterisitcasAbate::DBLookupComboBoxLinhaChange() { moveLineRowToKey(); }

void TF_RRastreabilidadeCaracterisitcasAbate::moveLineRowToKey() {
    data::Query& lines = report.dataSets.Q_LinhaProducao;
    const int id = lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).index();
    for (int row = 0; row < lines.recordCount(); ++row)
        if (lines.value(row, id).toDouble() == DBLookupComboBoxLinha->keyValue().toDouble()) lines.moveTo(row);
}

// The house window already watches every event of the application before its receiver.
bool TF_RRastreabilidadeCaracterisitcasAbate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtDestinos && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool usedUp = false;
        forms::runGuarded([&] { usedUp = edtDestinosKeyDown(key->key(), key->modifiers()); });
        if (usedUp) return true;
    }
    return forms::TCF_Print_Form7::eventFilter(watched, event);
}

bool TF_RRastreabilidadeCaracterisitcasAbate::edtDestinosKeyDown(int Key, Qt::KeyboardModifiers Shift) {
    if (Key == Qt::Key_F3) {
        b_pesquisaDestino->click();
        return false;
    }
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    if (!enter || !(Shift & (Qt::ControlModifier | Qt::ShiftModifier))) return false;
    // Enter alone moves on, as everywhere in the window; with Ctrl or Shift it is the memo's.
    QTextCursor cursor = edtDestinos->textCursor();
    cursor.insertBlock();
    edtDestinos->setTextCursor(cursor);
    return true;
}

void TF_RRastreabilidadeCaracterisitcasAbate::edtDestinosExit() {
    const QStringList lines = edtDestinos->toPlainText().split(u'\n');
    lblDestinos->setText(destinationCodes(lines).isEmpty() ? QStringLiteral("< Todas >") : QString());
}

void TF_RRastreabilidadeCaracterisitcasAbate::b_pesquisaDestinoClick() {
    m_destinationSearch.parametrosPesquisa.Sql = destinationSearchSql();
    m_destinationSearch.parametrosPesquisa.utilizaMultiplasSelecao = true;
    const std::optional<QStringList> codes = m_destinationSearch.Open();
    if (!codes) return;
    for (const QString& code : *codes) {
        edtDestinos->appendPlainText(code);
        session::InsereClausulaIn(m_globalLibrary.DBXConnection, 3, session::VariantValue::text(code));
    }
    edtDestinos->setFocus();
}

void TF_RRastreabilidadeCaracterisitcasAbate::B_VisualizaClick(QObject* Sender) {
    forms::TCF_Print_Form7::B_VisualizaClick(Sender);
    // The run starts with PreparaFiltroProcedencia over the memo's lines.
    const RunRequest run{DBLookupComboBoxLinha->keyValue().toDouble(), cxDateEditDataAbate->date(),
                         DBLookupComboBoxLote->keyValue().toDouble(), edtDestinos->toPlainText().split(u'\n')};
    // The pages read the carcass rows as they are laid out, the preview's kept for the pages it
    // draws again; the export, asked for later, reads them itself.
    report.prepareRun(run, Sender == B_Visualiza ? CarcassRows::Browsed : CarcassRows::Streamed);
    if (Sender == B_Visualiza) {
        report.ReportRelatorio.deviceType = QStringLiteral("Screen");
        // The preview's export writes this run's rows; a CSV file holds the listing.
        const QString title = QStringLiteral("Visualização - R214 - %1 - %2 - %3")
                                  .arg(DBLookupComboBoxLinha->currentText(),
                                       run.dataAbate.toString(QStringLiteral("dd/MM/yyyy")), m_company);
        forms::previewReport(report.ReportRelatorio, this, [this, run, title](forms::TCF_Preview7& preview) {
            preview.setWindowTitle(title);
            preview.setExport(exportBaseName(run), [this, run](const QString& path) {
                return std::make_unique<PreviewExport>(report, run, path);
            });
        });
        // The rows kept for the preview's pages go with it.
        report.dataSets.Q_Relatorio.close();
    } else if (Sender == B_Imprime) {
        report.ReportRelatorio.deviceType = QStringLiteral("Printer");
        printReport(report.ReportRelatorio);
    }
}

}  // namespace r214::reports
