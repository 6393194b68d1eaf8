#include "reports/run_export.h"

#include "report/display_format.h"

namespace r214::reports {

namespace {

struct ColumnSpec {
    const char* heading;
    const char* field;
    CellKind kind;
};

ExportTable table(const QString& title, const data::Query& rows, std::initializer_list<ColumnSpec> columns) {
    ExportTable result{title, &rows, {}};
    for (const ColumnSpec& column : columns)
        result.columns.push_back(
            {QString::fromUtf8(column.heading), rows.fieldByName(QLatin1String(column.field)).index(), column.kind});
    return result;
}

ExportTable summary(const char* title, const data::Query& rows, const char* field) {
    return table(QString::fromUtf8(title), rows,
                 {{"Descrição", field, CellKind::Text}, {"Qtde", "QUANTIDADE", CellKind::Count},
                  {"Peso Total", "PESO", CellKind::Weight}});
}

}  // namespace

RunExport runExport(const RastreabilidadeReport& report, const RunRequest& request, const QDateTime& emitted) {
    const ReportDataSets& sets = report.dataSets;
    RunExport result;
    result.listing = table(QStringLiteral("Carcaças"), sets.Q_Relatorio,
                           {{"Seq.", "SEQUENCIA_ABATE", CellKind::Count},
                            {"Espécie", "ESPECIE", CellKind::Text},
                            {"Raça", "RACA", CellKind::Text},
                            {"Qualidade", "QUALIDADE", CellKind::Text},
                            {"Tipificação", "TIPIFICACAO", CellKind::Text},
                            {"Idade", "IDADE", CellKind::Text},
                            {"Hora", "HORARIO_REGISTRO", CellKind::Text},
                            {"Habilitação", "HABILITACAO", CellKind::Text},
                            {"Peso", "PESO_CARCACA", CellKind::Weight}});
    result.summaries = {
        summary("Espécie", sets.Q_ResumoEspecie, "ESPECIE"),
        summary("Qualidade", sets.Q_ResumoQualidade, "QUALIDADE"),
        table(QStringLiteral("Espécie / Qualidade"), sets.Q_ResumoEspecieQualidade,
              {{"Espécie", "ESPECIE", CellKind::Text},
               {"Qualidade", "QUALIDADE", CellKind::Text},
               {"Qtde", "QUANTIDADE", CellKind::Count},
               {"Peso Total", "PESO", CellKind::Weight}}),
        summary("Raça", sets.Q_ResumoRaca, "RACA"),
        summary("Idade", sets.Q_ResumoIdade, "IDADE"),
        summary("Câmara", sets.Q_ResumoCamara, "CAMARA"),
        summary("Habilitação", sets.Q_ResumoHabilitacao, "HABILITACAO"),
    };

    // The header prints these from the first carcass row; a run without rows still names its
    // line, date and lot from what it was asked for.
    const data::Query& rows = sets.Q_Relatorio;
    const auto firstRow = [&rows](const char* field) {
        return rows.isEmpty() ? QVariant() : rows.value(0, rows.fieldByName(QLatin1String(field)).index());
    };
    const QVariant line = firstRow("DESCRICAO_LINHA_PRODUCAO");
    const QVariant lot = firstRow("FILTROLOTE");
    result.parameters = {
        {QStringLiteral("Linha Produção"),
         line.isValid() ? line.toString() : sets.Q_LinhaProducao.fieldByName(QStringLiteral("DESCRICAO")).asString()},
        {QStringLiteral("Data do Abate"), request.dataAbate.toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("Lote"), lot.isValid()                 ? lot.toString()
                                 : request.sequencia == 0 ? QStringLiteral("< Todos >")
                                                          : QString::number(request.sequencia, 'f', 0)},
        {QStringLiteral("Habilitação"), report.listaProcedenciaFiltro},
        {QStringLiteral("SIF"), firstRow("SIF").toString()},
        {QStringLiteral("Usuário"), firstRow("USUARIO").toString()},
        {QStringLiteral("Emissão"), report::formatDateTime(emitted, QStringLiteral("dd/mm/yyyy hh:mm"))},
    };
    return result;
}

double columnTotal(const ExportTable& table, const ExportColumn& column) {
    double total = 0;
    for (int row = 0; row < table.rows->recordCount(); ++row) total += table.rows->value(row, column.field).toDouble();
    return total;
}

QString exportBaseName(const RunRequest& request) {
    return QStringLiteral("R214 %1 Linha %2")
        .arg(request.dataAbate.toString(Qt::ISODate), QString::number(request.idLinhaProducao, 'f', 0));
}

}  // namespace r214::reports
