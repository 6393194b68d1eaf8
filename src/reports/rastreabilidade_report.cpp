/*
 * Ties the queries of a run to the printed report. Construction wraps the data sets in pipelines,
 * builds the template over them and hooks up the print events. For each run the caller first makes
 * a production line current, then prepareRun writes the destination filter, opens the queries and
 * labels the report. Printing comes last: its events read the caption and the emission-date switch
 * that prepareRun left in the members.
 */
#include "reports/rastreabilidade_report.h"

#include "data/error.h"
#include "reports/destination_filter.h"
#include "reports/report_template.h"
#include "reports/run_export.h"
#include "session/database_routines.h"

namespace r214::reports {

namespace {

// "Abate Bovinos - Linha 1, abate de 15/12/2026, lote 3, destinos UE, CHN": the line as the
// window lists it, the destinations as the page header spells them.
QString runSubject(const QString& line, const RunRequest& request, qint16 filtrarProcedencia,
                   const QString& destinations) {
    QString subject =
        QStringLiteral("%1, abate de %2").arg(line, request.dataAbate.toString(QStringLiteral("dd/MM/yyyy")));
    // Sequence 0 stands for all lots and is left out of the phrase below. Format 'f' with no
    // decimals prints the double 3.0 as "3" and keeps a long number out of exponent notation.
    if (request.sequencia != 0) subject += QStringLiteral(", lote %1").arg(QString::number(request.sequencia, 'f', 0));
    return subject + (filtrarProcedencia ? QStringLiteral(", destinos ") + destinations : QStringLiteral(", todos os destinos"));
}

// The pipeline is built on the data set the definition points to, so dataSets has to be
// constructed before the first call. Its place as the first member in the class ensures that, as
// members are initialised in order of declaration.
report::QueryPipeline pipelineOf(const ReportDataSets& dataSets, const char* name) {
    const PipelineDefinition& definition = dataSets.pipeline(QLatin1String(name));
    return report::QueryPipeline(definition.name, *definition.dataSource->dataSet, definition.fields);
}

}  // namespace

RastreabilidadeReport::RastreabilidadeReport(data::Connection& connection)
    : dataSets(connection),
      ppBDEPipeline1(pipelineOf(dataSets, "ppBDEPipeline1")),
      ppBDEPipelineResumoEspecie(pipelineOf(dataSets, "ppBDEPipelineResumoEspecie")),
      ppBDEPipelineResumoQualidade(pipelineOf(dataSets, "ppBDEPipelineResumoQualidade")),
      ppBDEPipelineResumoEspecieQualidade(pipelineOf(dataSets, "ppBDEPipelineResumoEspecieQualidade")),
      ppBDEPipelineResumoRaca(pipelineOf(dataSets, "ppBDEPipelineResumoRaca")),
      ppBDEPipelineResumoIdade(pipelineOf(dataSets, "ppBDEPipelineResumoIdade")),
      ppBDEPipelineResumoCamara(pipelineOf(dataSets, "ppBDEPipelineResumoCamara")),
      ppBDEPipelineResumoHabilitacao(pipelineOf(dataSets, "ppBDEPipelineResumoHabilitacao")),
      ppBDEPipelineCabecalho(pipelineOf(dataSets, "ppBDEPipelineCabecalho")),
      m_connection(connection) {
    // The template is built before the lines below, which set up its bands and events.
    buildReportRelatorio(ReportRelatorio,
                         {&ppBDEPipeline1, &ppBDEPipelineResumoEspecie, &ppBDEPipelineResumoQualidade,
                          &ppBDEPipelineResumoEspecieQualidade, &ppBDEPipelineResumoRaca, &ppBDEPipelineResumoIdade,
                          &ppBDEPipelineResumoCamara, &ppBDEPipelineResumoHabilitacao, &ppBDEPipelineCabecalho});
    ReportRelatorio.page.title = QStringLiteral("R214 - Rastreabilidade Características do Abate");
    // An inspector jumps from the listing to the day's totals, however many pages lie between.
    ReportRelatorio.detail.bookmark = QStringLiteral("Listagem");
    ReportRelatorio.summary.bookmark = QStringLiteral("Resumos");
    // The handlers capture this, so the report must stay at the address where it was built; the
    // class is not copyable for that reason too.
    ReportRelatorio.beforePrint = [this] { ReportRelatorioBeforePrint(); };
    ReportRelatorio.header.beforePrint = [this] { ppHeaderBand1BeforePrint(); };
    // A streamed run's summaries may still be opening on the session's second connection.
    ReportRelatorio.summary.beforePrint = [this] { dataSets.awaitSummaries(); };
}

void RastreabilidadeReport::PreparaFiltroProcedencia(const QStringList& memoLines) {
    // The result is taken into a local first: if a code is unknown or the database fails, both
    // members keep the values of the previous run.
    const DestinationFilter filter = prepareDestinationFilter(m_connection, memoLines);
    filtrarProcedencia = filter.filtrarProcedencia;
    listaProcedenciaFiltro = filter.listaProcedenciaFiltro;
}

void RastreabilidadeReport::selectLine(double idLinhaProducao) {
    data::Query& lines = dataSets.Q_LinhaProducao;
    lines.open();
    // The column's position is looked up once, outside the loop over the rows.
    const int id = lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).index();
    for (int row = 0; row < lines.recordCount(); ++row)
        if (lines.value(row, id).toDouble() == idLinhaProducao) {
            // Rows are read by number until one matches, so the current row moves only on success.
            // When no line matches, the error leaves the earlier choice in place.
            lines.moveTo(row);
            return;
        }
    throw data::Error::userInput(
        QStringLiteral("Linha de produção %1 não encontrada entre as linhas ativas permitidas ao usuário.")
            .arg(QString::number(idLinhaProducao, 'f', 0)));
}

void RastreabilidadeReport::prepareRun(const RunRequest& request, CarcassRows carcassRows, Summaries summaries) {
    // Goes first because openReportQueries needs the filtrarProcedencia it sets, and because a
    // mistyped code then stops the run before the carcass query is closed.
    PreparaFiltroProcedencia(request.destinationLines);
    dataSets.Q_Relatorio.close();
    // Read from the current row of Q_LinhaProducao, not looked up by request.idLinhaProducao. The
    // caller must therefore have made the requested line current, by selectLine or in the window,
    // or the company and the description used below would belong to another line.
    const double company = dataSets.Q_LinhaProducao.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    ImprimiDataEmissao = dataSets.readEmissionDateSwitch(company);
    // The switch passed along is 0 or 1; the codes themselves are in the IN-list written above.
    dataSets.openReportQueries({request.idLinhaProducao, request.dataAbate, request.sequencia, filtrarProcedencia},
                               carcassRows, summaries);
    // A saved copy is named as the run's export is, and says which run it holds.
    ReportRelatorio.page.fileName = exportBaseName(request);
    const QString line = dataSets.Q_LinhaProducao.fieldByName(QStringLiteral("DESCRICAO")).asString();
    ReportRelatorio.page.subject = runSubject(line, request, filtrarProcedencia, listaProcedenciaFiltro);
    ReportRelatorio.page.author = m_connection.userName();
}

void RastreabilidadeReport::ReportRelatorioBeforePrint() {
    // Set when printing starts, so one template built once shows the destinations of the latest
    // run.
    ReportRelatorio.element<report::Label>(QStringLiteral("ppLblProcedencia")).caption = listaProcedenciaFiltro;
}

// The logo is asked for once in the life of the report, at the first page header it prints;
// when that attempt gives none, the image stays empty.
void RastreabilidadeReport::ppHeaderBand1BeforePrint() {
    auto& logo = ReportRelatorio.element<report::Image>(QStringLiteral("ppImage1"));
    // The image's tag serves as the "already asked" mark. It is set before the database call, so a
    // call that throws is not repeated at the next header either.
    if (logo.visible && logo.tag == 0) {
        logo.tag = 1;
        logo.picture = session::LogotipoEmpresa(m_connection);
    }
    // The label and the date beside it follow one switch, so neither is printed alone. They are
    // set again at each header, as the next run may be for a company with another setting.
    ReportRelatorio.element<report::Label>(QStringLiteral("ppLabel18")).visible = ImprimiDataEmissao;
    ReportRelatorio.element<report::SystemValue>(QStringLiteral("ppSystemVariable2")).visible = ImprimiDataEmissao;
}

}  // namespace r214::reports
