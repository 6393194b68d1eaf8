#include "reports/report_data_sets.h"

#include "data/error.h"
#include "reports/destination_filter.h"
#include "reports/report_statements.h"
#include "session/database_routines.h"

namespace r214::reports {

ReportDataSets::ReportDataSets(data::Connection& connection)
    : Q_LinhaProducao(connection),
      Q_LoteAbate(connection),
      Q_Relatorio(connection),
      Q_ResumoEspecie(connection),
      Q_ResumoQualidade(connection),
      Q_ResumoEspecieQualidade(connection),
      Q_ResumoRaca(connection),
      Q_ResumoIdade(connection),
      Q_ResumoCamara(connection),
      Q_ResumoHabilitacao(connection),
      Q_Cabecalho(connection),
      m_connection(connection) {
    Q_LinhaProducao.setSql(productionLinesSql());
    Q_LoteAbate.setSql(slaughterLotsSql());
    Q_Relatorio.setSql(carcassRowsSql());
    Q_ResumoEspecie.setSql(summarySql(Summary::Especie));
    Q_ResumoQualidade.setSql(summarySql(Summary::Qualidade));
    Q_ResumoEspecieQualidade.setSql(summarySql(Summary::EspecieQualidade));
    Q_ResumoRaca.setSql(summarySql(Summary::Raca));
    Q_ResumoIdade.setSql(summarySql(Summary::Idade));
    Q_ResumoCamara.setSql(summarySql(Summary::Camara));
    Q_ResumoHabilitacao.setSql(summarySql(Summary::Habilitacao));
    Q_Cabecalho.setSql(runHeaderSql());

    const auto summaryFields = [](const QString& grouping) {
        return QStringList{grouping, QStringLiteral("QUANTIDADE"), QStringLiteral("PESO")};
    };
    m_pipelines = {
        {QStringLiteral("ppBDEPipeline1"), &DS_Relatorio,
         {QStringLiteral("SEQUENCIA_ABATE"), QStringLiteral("ESPECIE"), QStringLiteral("RACA"), QStringLiteral("QUALIDADE"),
          QStringLiteral("TIPIFICACAO"), QStringLiteral("IDADE"), QStringLiteral("HORARIO_REGISTRO"), QStringLiteral("TARA"),
          QStringLiteral("HABILITACAO"), QStringLiteral("DESCRICAO_LINHA_PRODUCAO"), QStringLiteral("PESO_CARCACA"),
          QStringLiteral("FILTROLOTE"), QStringLiteral("P_DATA_ABATE"), QStringLiteral("USUARIO"), QStringLiteral("SIF")}},
        {QStringLiteral("ppBDEPipelineResumoEspecie"), &DsResumoEspecie, summaryFields(QStringLiteral("ESPECIE"))},
        {QStringLiteral("ppBDEPipelineResumoQualidade"), &DsResumoQualidade, summaryFields(QStringLiteral("QUALIDADE"))},
        {QStringLiteral("ppBDEPipelineResumoEspecieQualidade"), &DsResumoEspecieQualidade,
         {QStringLiteral("ESPECIE"), QStringLiteral("QUALIDADE"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO")}},
        {QStringLiteral("ppBDEPipelineResumoRaca"), &DsResumoRaca, summaryFields(QStringLiteral("RACA"))},
        {QStringLiteral("ppBDEPipelineResumoIdade"), &DsResumoIdade, summaryFields(QStringLiteral("IDADE"))},
        {QStringLiteral("ppBDEPipelineResumoCamara"), &DsResumoCamara, summaryFields(QStringLiteral("CAMARA"))},
        {QStringLiteral("ppBDEPipelineResumoHabilitacao"), &DsResumoHabilitacao, summaryFields(QStringLiteral("HABILITACAO"))},
        {QStringLiteral("ppBDEPipelineCabecalho"), &DsCabecalho,
         {QStringLiteral("DESCRICAO_LINHA_PRODUCAO"), QStringLiteral("FILTROLOTE"), QStringLiteral("P_DATA_ABATE"),
          QStringLiteral("USUARIO"), QStringLiteral("SIF")}},
    };
}

const PipelineDefinition& ReportDataSets::pipeline(const QString& name) const {
    for (const PipelineDefinition& definition : m_pipelines)
        if (definition.name == name) return definition;
    throw data::Error::internal(QStringLiteral("Pipeline %1 não encontrado.").arg(name));
}

std::vector<data::Query*> ReportDataSets::summaryQueries() {
    return {&Q_ResumoEspecie, &Q_ResumoQualidade, &Q_ResumoEspecieQualidade, &Q_ResumoRaca,
            &Q_ResumoIdade,   &Q_ResumoCamara,    &Q_ResumoHabilitacao};
}

std::vector<data::Query*> ReportDataSets::reportQueries() {
    std::vector<data::Query*> queries{&Q_Relatorio};
    for (data::Query* summary : summaryQueries()) queries.push_back(summary);
    return queries;
}

void bindReportParameters(data::Query& query, const ReportParameters& parameters) {
    query.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(parameters.idLinhaProducao);
    query.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(parameters.dataAbate);
    query.paramByName(QStringLiteral("SEQUENCIA")).setAsFloat(parameters.sequencia);
    query.paramByName(QStringLiteral("filtrarProcedencia")).setAsInteger(parameters.filtrarProcedencia);
}

ReportDataSets::~ReportDataSets() = default;

void ReportDataSets::openReportQueries(const ReportParameters& parameters, CarcassRows carcassRows, Summaries summaries) {
    m_summaries.reset();
    m_summariesRead.reset();
    m_snapshot.reset();
    m_summariesFailure = nullptr;
    m_summariesSkipped = summaries == Summaries::Skipped;
    for (data::Query* query : reportQueries()) {
        query->close();
        bindReportParameters(*query, parameters);
    }
    const QStringList destinations = parameters.filtrarProcedencia ? destinationsOfTheRun() : QStringList();
    // What a second connection of the session needs to read what this one reads: rows of the
    // IN-list stay with the connection that inserted them.
    const auto copyDestinations = [destinations](data::Connection& second) {
        for (const QString& destination : destinations)
            session::InsereClausulaIn(second, destinationsKey, session::VariantValue::text(destination));
    };
    if (summaries == Summaries::Opened) {
        // The listing and the summaries add up only if they read one state of the database: a
        // carcass committed half-way through would be listed but not counted, or counted but not
        // listed.
        m_snapshot = m_connection.holdReadSnapshot();
        // The summaries group the listing's rows: an engine that sees it reads them once, and the
        // summaries come with the listing read to its end. Else each summary reads the day's
        // carcasses once more: they run on a second connection of the session while this one
        // reads the carcass rows (and, streamed, while the pages are laid out).
        m_summariesRead = m_connection.readTogether(reportQueries());
        const bool withTheListing = m_summariesRead && m_summariesRead->othersComeWithTheFirst();
        m_summaries = std::make_unique<data::ParallelOpen>(m_connection, summaryQueries(), copyDestinations,
                                                           !withTheListing && secondConnectionsReadTheSame());
    }
    // The engine steps through the listing's joins on a worker while the rows already read are
    // laid out or written; only where that worker reads the same state as this connection.
    if (secondConnectionsReadTheSame())
        Q_Relatorio.setReadAhead(copyDestinations);
    else
        Q_Relatorio.stopReadingAhead();
    Q_Relatorio.setKeepsRowsRead(carcassRows == CarcassRows::Browsed);
    if (carcassRows == CarcassRows::Streamed || carcassRows == CarcassRows::Browsed)
        Q_Relatorio.openForward();
    else if (carcassRows == CarcassRows::Whole)
        Q_Relatorio.open();
    Q_Cabecalho.close();
    Q_Cabecalho.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(parameters.idLinhaProducao);
    Q_Cabecalho.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(parameters.dataAbate);
    Q_Cabecalho.paramByName(QStringLiteral("SEQUENCIA")).setAsFloat(parameters.sequencia);
    Q_Cabecalho.open();
    if (carcassRows == CarcassRows::Whole && summaries == Summaries::Opened) awaitSummaries();
}

// Without a hold on one state each statement reads its own, wherever it runs.
bool ReportDataSets::secondConnectionsReadTheSame() const { return !m_snapshot || m_snapshot->sharedWithSiblings(); }

void ReportDataSets::awaitSummaries() {
    if (m_summariesSkipped) throw data::Error::internal(QStringLiteral("Os resumos não foram abertos nesta execução."));
    if (m_summaries) {
        const std::unique_ptr<data::ParallelOpen> summaries = std::move(m_summaries);
        try {
            summaries->wait();
        } catch (...) {
            m_summariesFailure = std::current_exception();
        }
        m_summariesRead.reset();
        m_snapshot.reset();
    }
    if (m_summariesFailure) std::rethrow_exception(m_summariesFailure);
}

QStringList ReportDataSets::destinationsOfTheRun() const {
    data::Query query(m_connection);
    query.setSql(inListDestinationsSql());
    query.open();
    QStringList codes;
    for (query.first(); !query.eof(); query.next()) codes << query.field(0).asString();
    return codes;
}

bool ReportDataSets::readEmissionDateSwitch(double codigoEmpresa) const {
    data::Query query(m_connection);
    query.setSql(companyParameterSql());
    query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa);
    query.open();
    return !query.isEmpty() && query.field(0).asFloat() == 1.0;
}

}  // namespace r214::reports
