#pragma once

#include "data/backend.h"
#include "data/parallel_open.h"
#include "data/query.h"

#include <QDate>
#include <QStringList>
#include <memory>
#include <vector>

namespace r214::reports {

// Where a report pipeline reads: its data source's name, the query behind it, and its fields.
struct DataSource {
    QString name;
    data::Query* dataSet;
};

struct PipelineDefinition {
    QString name;
    const DataSource* dataSource;
    QStringList fields;
};

// The values a run binds to the carcass query and the seven summaries.
struct ReportParameters {
    double idLinhaProducao = 0;
    QDate dataAbate;
    double sequencia = 0;  // 0: every lot
    qint16 filtrarProcedencia = 0;
};

// How a run reads the carcass rows: whole, for whoever walks them by index (the row dump);
// forward as the pages need them, so that the first page does not wait for the day's last
// carcass and memory does not grow with the day; forward and kept, so that a preview draws only
// the pages looked at, each from its rows when it is; or not at all: the query is only bound, and
// an export reads its rows itself, straight from the engine as it writes them (data::RowReader).
enum class CarcassRows { Whole, Streamed, Browsed, Exported };

// Whether a run opens the seven summaries: a listing exported alone needs none, and then they
// are neither read nor waited for.
enum class Summaries { Opened, Skipped };

// The R214 window's data sets: the line and lot lists of the parameter form, the carcass query
// and the seven summaries that feed the report, each with its data source, and the report's
// pipelines over them. All of them read through the one shared connection and none writes.
class ReportDataSets {
public:
    explicit ReportDataSets(data::Connection& connection);
    ~ReportDataSets();
    ReportDataSets(const ReportDataSets&) = delete;
    ReportDataSets& operator=(const ReportDataSets&) = delete;

    data::Query Q_LinhaProducao;
    data::Query Q_LoteAbate;
    data::Query Q_Relatorio;
    data::Query Q_ResumoEspecie;
    data::Query Q_ResumoQualidade;
    data::Query Q_ResumoEspecieQualidade;
    data::Query Q_ResumoRaca;
    data::Query Q_ResumoIdade;
    data::Query Q_ResumoCamara;
    data::Query Q_ResumoHabilitacao;
    // The page header's line, date, lot, user and inspection text, read apart from the
    // carcass rows so that a day without carcasses still states them.
    data::Query Q_Cabecalho;

    const DataSource ds_LinhaProducao{QStringLiteral("ds_LinhaProducao"), &Q_LinhaProducao};
    const DataSource DS_LoteAbate{QStringLiteral("DS_LoteAbate"), &Q_LoteAbate};
    const DataSource DS_Relatorio{QStringLiteral("DS_Relatorio"), &Q_Relatorio};
    const DataSource DsResumoEspecie{QStringLiteral("DsResumoEspecie"), &Q_ResumoEspecie};
    const DataSource DsResumoQualidade{QStringLiteral("DsResumoQualidade"), &Q_ResumoQualidade};
    const DataSource DsResumoEspecieQualidade{QStringLiteral("DsResumoEspecieQualidade"), &Q_ResumoEspecieQualidade};
    const DataSource DsResumoRaca{QStringLiteral("DsResumoRaca"), &Q_ResumoRaca};
    const DataSource DsResumoIdade{QStringLiteral("DsResumoIdade"), &Q_ResumoIdade};
    const DataSource DsResumoCamara{QStringLiteral("DsResumoCamara"), &Q_ResumoCamara};
    const DataSource DsResumoHabilitacao{QStringLiteral("DsResumoHabilitacao"), &Q_ResumoHabilitacao};
    const DataSource DsCabecalho{QStringLiteral("DsCabecalho"), &Q_Cabecalho};

    // ppBDEPipeline1, the seven summary pipelines in the order of the report, and the header's.
    const std::vector<PipelineDefinition>& pipelines() const { return m_pipelines; }
    const PipelineDefinition& pipeline(const QString& name) const;

    // The carcass query, then the summaries in the order a run opens them.
    std::vector<data::Query*> reportQueries();
    std::vector<data::Query*> summaryQueries();

    // Closes and binds the carcass query and each summary with the same values and opens them,
    // then the header's query with the line, date and lot, all reading what was committed when
    // the run began. The summaries come with the listing where the engine reads them with it;
    // else they open on a second connection of the session meanwhile, with the run's
    // destinations copied to its IN-list, where that connection reads the same state.
    // Whole, everything is open on return. Streamed, the carcass query is opened forward and has
    // read only its first row on return; Exported, it is bound and closed. Unless Whole, the
    // summaries may still be opening: whoever reads them calls awaitSummaries() first. Skipped,
    // they stay closed.
    void openReportQueries(const ReportParameters& parameters, CarcassRows carcassRows = CarcassRows::Whole,
                           Summaries summaries = Summaries::Opened);
    // Returns once every summary of the last run is open (this thread opens those the second
    // connection has not reached); throws what opening one met, and again at every later call
    // until the next run. After a run that skipped them, an internal error.
    void awaitSummaries();

    // The company parameter query, made for one read and released whatever happens: true
    // exactly when the company's DATA_EMISSAO_RELATORIO reads as 1.
    bool readEmissionDateSwitch(double codigoEmpresa) const;

private:
    // The destination codes the run put in the IN-list key the statements read.
    QStringList destinationsOfTheRun() const;
    // Whether second connections of the session read what this run reads on the first.
    bool secondConnectionsReadTheSame() const;

    data::Connection& m_connection;
    std::vector<PipelineDefinition> m_pipelines;
    std::exception_ptr m_summariesFailure;
    bool m_summariesSkipped = false;
    // What the run reads is pinned from its start until its summaries are all open.
    std::unique_ptr<data::ReadSnapshot> m_snapshot;
    // The summaries group the listing's rows: the engine may read them once for all eight.
    std::unique_ptr<data::SharedReading> m_summariesRead;
    // Last, so that it stops and waits before the queries it opens are destroyed.
    std::unique_ptr<data::ParallelOpen> m_summaries;
};

// Binds the four parameters of the carcass query and of each summary.
void bindReportParameters(data::Query& query, const ReportParameters& parameters);

}  // namespace r214::reports
