#include "reports/run_export.h"

#include "data/column_type.h"
#include "data/decimal_sum.h"
#include "data/error.h"
#include "report/display_format.h"

#include <cmath>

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
                            {"Data do Abate", "P_DATA_ABATE", CellKind::Date},
                            {"Hora", "HORARIO_REGISTRO", CellKind::Time},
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
         line.isValid() ? line.toString() : sets.Q_LinhaProducao.fieldByName(QStringLiteral("DESCRICAO")).asString(),
         CellKind::Text},
        {QStringLiteral("Data do Abate"), request.dataAbate, CellKind::Date},
        {QStringLiteral("Lote"),
         lot.isValid()            ? lot.toString()
         : request.sequencia == 0 ? QStringLiteral("< Todos >")
                                  : QString::number(request.sequencia, 'f', 0),
         CellKind::Text},
        {QStringLiteral("Habilitação"), report.listaProcedenciaFiltro, CellKind::Text},
        {QStringLiteral("SIF"), firstRow("SIF").toString(), CellKind::Text},
        {QStringLiteral("Usuário"), firstRow("USUARIO").toString(), CellKind::Text},
        {QStringLiteral("Emissão"), emitted, CellKind::DateTime},
    };
    result.emitted = emitted;
    return result;
}

double exportNumber(const ExportTable& table, int row, const ExportColumn& column) {
    const double number = table.rows->value(row, column.field).toDouble();
    if (std::isfinite(number)) return number;
    // The row is named by its first column: the slaughter sequence, or a summary's group.
    const ExportColumn& first = table.columns.front();
    const QVariant key = table.rows->value(row, first.field);
    const QString keyText = key.isNull()                     ? QStringLiteral("(vazio)")
                            : first.kind == CellKind::Text ? key.toString()
                                                           : QString::number(key.toDouble(), 'f', 0);
    throw data::Error::database(QStringLiteral("Não foi possível exportar: \"%1\" da linha de %2 %3 em \"%4\" "
                                               "não é um número finito.")
                                    .arg(column.heading, first.heading, keyText, table.title));
}

double columnTotal(const ExportTable& table, const ExportColumn& column) {
    data::DecimalSum total;
    for (int row = 0; row < table.rows->recordCount(); ++row) {
        const QVariant value = table.rows->value(row, column.field);
        if (value.isNull()) continue;
        if (value.metaType().id() == QMetaType::LongLong || value.metaType().id() == QMetaType::Int)
            total.add(std::int64_t(value.toLongLong()));
        else
            total.add(exportNumber(table, row, column));
    }
    return total.value();
}

std::optional<Moment> exportMoment(const QVariant& value, CellKind kind) {
    if (value.isNull()) return std::nullopt;
    const int type = value.metaType().id();
    if (kind == CellKind::Time && type != QMetaType::QDateTime) {
        // The time of day comes as the query's text, "HH24:MI:SS".
        const QTime time = type == QMetaType::QTime ? value.toTime()
                                                    : QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss"));
        if (!time.isValid()) return std::nullopt;
        return Moment{{}, time};
    }
    const QDateTime moment = data::convertValue(value, data::DataType::DateTime).toDateTime();
    if (!moment.isValid()) return std::nullopt;
    const QTime time(moment.time().hour(), moment.time().minute(), moment.time().second());
    switch (kind) {
    case CellKind::Date: return Moment{moment.date(), {}};
    case CellKind::Time: return Moment{{}, time};
    default: return Moment{moment.date(), time};
    }
}

namespace {

// Each kind of moment in the report's mask language and in Qt's pattern language.
struct MomentPattern {
    CellKind kind;
    const char* mask;
    const char* qtPattern;
};

const MomentPattern momentPatterns[] = {
    {CellKind::Date, "dd/mm/yyyy", "dd/MM/yyyy"},
    {CellKind::Time, "hh:mm:ss", "HH:mm:ss"},
    {CellKind::DateTime, "dd/mm/yyyy hh:mm", "dd/MM/yyyy HH:mm"},
};

const MomentPattern& momentPattern(CellKind kind) {
    for (const MomentPattern& pattern : momentPatterns)
        if (pattern.kind == kind) return pattern;
    throw data::Error::internal(QStringLiteral("Coluna de exportação sem formato de data: %1").arg(int(kind)));
}

}  // namespace

const char* momentFormat(CellKind kind) { return momentPattern(kind).mask; }

QString momentText(const Moment& moment, CellKind kind) {
    const QLatin1String pattern(momentPattern(kind).qtPattern);
    switch (kind) {
    case CellKind::Date: return moment.day.toString(pattern);
    case CellKind::Time: return moment.time.toString(pattern);
    default: return QDateTime(moment.day, moment.time).toString(pattern);
    }
}

QString exportBaseName(const RunRequest& request) {
    return QStringLiteral("R214 %1 Linha %2")
        .arg(request.dataAbate.toString(Qt::ISODate), QString::number(request.idLinhaProducao, 'f', 0));
}

}  // namespace r214::reports
