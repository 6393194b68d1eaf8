#pragma once

#include "report/data_pipeline.h"
#include "report/report_model.h"
#include "reports/report_data_sets.h"

#include <QDate>
#include <QStringList>

namespace r214::reports {

// What a run is asked for: the window's line, date, lot and the destinations memo's lines.
struct RunRequest {
    double idLinhaProducao = 0;
    QDate dataAbate;
    double sequencia = 0;  // 0: every lot
    QStringList destinationLines;
};

// The R214 report with everything a run needs: the data sets, the pipelines over them, the
// template ReportRelatorio with its print-time events, and the run's state. The R214 window
// owns one; without the window a caller drives it the same way.
class RastreabilidadeReport {
public:
    explicit RastreabilidadeReport(data::Connection& connection);
    RastreabilidadeReport(const RastreabilidadeReport&) = delete;
    RastreabilidadeReport& operator=(const RastreabilidadeReport&) = delete;

    ReportDataSets dataSets;
    report::QueryPipeline ppBDEPipeline1;
    report::QueryPipeline ppBDEPipelineResumoEspecie;
    report::QueryPipeline ppBDEPipelineResumoQualidade;
    report::QueryPipeline ppBDEPipelineResumoEspecieQualidade;
    report::QueryPipeline ppBDEPipelineResumoRaca;
    report::QueryPipeline ppBDEPipelineResumoIdade;
    report::QueryPipeline ppBDEPipelineResumoCamara;
    report::QueryPipeline ppBDEPipelineResumoHabilitacao;
    report::QueryPipeline ppBDEPipelineCabecalho;
    report::Report ReportRelatorio;

    qint16 filtrarProcedencia = 0;
    QString listaProcedenciaFiltro;
    bool ImprimiDataEmissao = false;

    // IN-list key 3 from the memo's lines; sets filtrarProcedencia and listaProcedenciaFiltro.
    void PreparaFiltroProcedencia(const QStringList& memoLines);

    // Makes the production line with this id the current row of Q_LinhaProducao (opening the
    // list when closed), as choosing it in the window does; throws when the user may not see it.
    void selectLine(double idLinhaProducao);

    // The data steps of a run: the destinations filter, the company's emission-date parameter
    // (for the company of the current line row) and the eight report queries, bound and opened
    // as openReportQueries does; then the report's subject, author and file name for a saved
    // copy name the run and who ran it.
    void prepareRun(const RunRequest& request, CarcassRows carcassRows = CarcassRows::Whole,
                    Summaries summaries = Summaries::Opened);

    void ReportRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();

private:
    data::Connection& m_connection;  // the session module's main connection, which outlives the report
};

}  // namespace r214::reports
