/*
 * Prepares a run's data for export: the parameters as label and value, the carcass listing, and
 * the summary tables with their columns resolved to positions. RunExport reads the run's data sets
 * and puts off the summaries until they are first asked for, because that waits for their queries.
 * The free functions below turn single cells into numbers, moments and text, and stop the export
 * with an error when a number isn't finite.
 */
#include "reports/run_export.h"

#include "data/column_type.h"
#include "data/decimal_sum.h"
#include "data/error.h"
#include "report/display_format.h"

#include <cmath>

namespace r214::reports {

namespace {

struct ColumnLayout {
    const char* heading;
    const char* field;
    CellKind kind;
};

// The result points at the query rather than holding its rows, so the query must outlive the
// table. Fields are looked up by name once, here, and cells are read by index afterwards. Column
// order matters to others: the first column names the row in error messages, and carcassCount
// expects the quantity second in the species table.
ExportTable table(const QString& title, const data::Query& rows, std::initializer_list<ColumnLayout> columns) {
    ExportTable result{title, &rows, {}};
    for (const ColumnLayout& column : columns)
        result.columns.push_back(
            {QString::fromUtf8(column.heading), rows.fieldByName(QLatin1String(column.field)).index(), column.kind});
    return result;
}

ExportTable summary(const QString& title, const data::Query& rows, const char* field) {
    return table(title, rows,
                 {{"Descrição", field, CellKind::Text}, {"Qtde", "QUANTIDADE", CellKind::Count},
                  {"Peso Total", "PESO", CellKind::Weight}});
}

}  // namespace

// The slaughter date is a column here, though the printed grid leaves it to the page header. The
// sequence number comes first because refuseNumber uses the first column to identify a row.
ExportListing::ExportListing(data::Query& carcassRows) : rows(carcassRows), title(QStringLiteral("Carcaças")) {
    const ColumnLayout listingColumns[] = {{"Seq.", "SEQUENCIA_ABATE", CellKind::Count},
                                {"Espécie", "ESPECIE", CellKind::Text},
                                {"Raça", "RACA", CellKind::Text},
                                {"Qualidade", "QUALIDADE", CellKind::Text},
                                {"Tipificação", "TIPIFICACAO", CellKind::Text},
                                {"Idade", "IDADE", CellKind::Text},
                                {"Data do Abate", "P_DATA_ABATE", CellKind::Date},
                                {"Hora", "HORARIO_REGISTRO", CellKind::Time},
                                {"Habilitação", "HABILITACAO", CellKind::Text},
                                {"Peso", "PESO_CARCACA", CellKind::Weight}};
    for (const ColumnLayout& column : listingColumns)
        columns.push_back({QString::fromUtf8(column.heading), rows.columnIndex(QLatin1String(column.field)), column.kind});
}

RunExport::RunExport(RastreabilidadeReport& report, const RunRequest& request, const QDateTime& emitted)
    : m_dataSets(report.dataSets), m_listing(report.dataSets.Q_Relatorio), m_emitted(emitted) {
    // The header values as the page header prints them, from the run's header query; should it
    // have no row, the line, date and lot the run was asked for.
    const data::Query& header = m_dataSets.Q_Cabecalho;
    // With no header row this gives an invalid QVariant. The line and lot test for that and fall
    // back, while SIF and user simply become empty text.
    const auto headerValue = [&header](const char* field) {
        return header.isEmpty() ? QVariant() : header.fieldByName(QLatin1String(field)).value();
    };
    const QVariant line = headerValue("DESCRICAO_LINHA_PRODUCAO");
    const QVariant lot = headerValue("FILTROLOTE");
    m_parameters = {
        {QStringLiteral("Linha Produção"),
         line.isValid() ? line.toString()
                        : m_dataSets.Q_LinhaProducao.fieldByName(QStringLiteral("DESCRICAO")).asString(),
         CellKind::Text},
        {QStringLiteral("Data do Abate"), request.dataAbate, CellKind::Date},
        {QStringLiteral("Lote"),
         lot.isValid()            ? lot.toString()
         : request.sequencia == 0 ? QStringLiteral("< Todos >")
                                  : QString::number(request.sequencia, 'f', 0),
         CellKind::Text},
        {QStringLiteral("Habilitação"), report.listaProcedenciaFiltro, CellKind::Text},
        {QStringLiteral("SIF"), headerValue("SIF").toString(), CellKind::Text},
        {QStringLiteral("Usuário"), headerValue("USUARIO").toString(), CellKind::Text},
        {QStringLiteral("Emissão"), emitted, CellKind::DateTime},
    };
}

// summaries() picks these by position, so reordering the list would put a title on the wrong
// table.
const QStringList& summaryTitles() {
    static const QStringList titles{QStringLiteral("Espécie"), QStringLiteral("Qualidade"),
                                    QStringLiteral("Espécie / Qualidade"), QStringLiteral("Raça"),
                                    QStringLiteral("Idade"), QStringLiteral("Câmara"), QStringLiteral("Habilitação")};
    return titles;
}

// Built on the first call and kept; an empty vector means not built yet. The wait has to come
// before the tables, which look up columns in the finished queries. If either step throws, the
// vector stays empty and the next call tries again.
const std::vector<ExportTable>& RunExport::summaries() {
    if (!m_summaries.empty()) return m_summaries;
    m_dataSets.awaitSummaries();
    const ReportDataSets& sets = m_dataSets;
    const QStringList& titles = summaryTitles();
    m_summaries = {
        summary(titles[0], sets.Q_ResumoEspecie, "ESPECIE"),
        summary(titles[1], sets.Q_ResumoQualidade, "QUALIDADE"),
        table(titles[2], sets.Q_ResumoEspecieQualidade,
              {{"Espécie", "ESPECIE", CellKind::Text},
               {"Qualidade", "QUALIDADE", CellKind::Text},
               {"Qtde", "QUANTIDADE", CellKind::Count},
               {"Peso Total", "PESO", CellKind::Weight}}),
        summary(titles[3], sets.Q_ResumoRaca, "RACA"),
        summary(titles[4], sets.Q_ResumoIdade, "IDADE"),
        summary(titles[5], sets.Q_ResumoCamara, "CAMARA"),
        summary(titles[6], sets.Q_ResumoHabilitacao, "HABILITACAO"),
    };
    return m_summaries;
}

// Adds up the quantities of the species summary instead of walking the listing, so 120 and 35 give
// 155. The first call may wait for the summaries.
int RunExport::carcassCount() {
    const ExportTable& bySpecies = summaries().front();
    const ExportColumn& count = bySpecies.columns[1];
    return int(columnTotal(bySpecies, count));
}

// Never returns: both exportNumber functions end with this call and have no value to give after
// it. The single arg call fills all four places at once, so a percent sign inside a key isn't
// taken for a placeholder.
void refuseNumber(const QString& title, const ExportColumn& column, const ExportColumn& keyColumn, const QVariant& key) {
    const QString keyText = key.isNull()                         ? QStringLiteral("(vazio)")
                            : keyColumn.kind == CellKind::Text ? key.toString()
                                                               : QString::number(key.toDouble(), 'f', 0);
    throw data::Error::database(QStringLiteral("Não foi possível exportar: \"%1\" da linha de %2 %3 em \"%4\" "
                                               "não é um número finito.")
                                    .arg(column.heading, keyColumn.heading, keyText, title));
}

// A null cell would read as 0 here, so callers that must tell the two apart test for null first,
// as columnTotal does.
double exportNumber(const ExportTable& table, int row, const ExportColumn& column) {
    const double number = table.rows->value(row, column.field).toDouble();
    if (std::isfinite(number)) return number;
    const ExportColumn& key = table.columns.front();
    refuseNumber(table.title, column, key, table.rows->value(row, key.field));
}

// The key is read from the query's current row, so call this while the query still stands on the
// row the value came from.
double exportNumber(const ExportListing& listing, const QVariant& value, const ExportColumn& column) {
    const double number = value.toDouble();
    if (std::isfinite(number)) return number;
    const ExportColumn& key = listing.columns.front();
    refuseNumber(listing.title, column, key, listing.rows.value(key.field));
}

// Nulls are skipped. Integers are added as 64-bit values without passing through double, which
// can't hold every whole number above 2^53; other values go through exportNumber, so one NaN or
// infinity stops the export.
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

// Gives nothing for a null or for a value that isn't a valid moment, such as the text "25:00:00".
// The part that the kind doesn't use is left empty.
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
    // Drops the milliseconds, so 14:03:27.600 becomes 14:03:27.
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

// The two languages can't be swapped: the mask writes both month and minute as mm, while Qt takes
// MM for the month and mm for minutes.
const MomentPattern momentPatterns[] = {
    {CellKind::Date, "dd/mm/yyyy", "dd/MM/yyyy"},
    {CellKind::Time, "hh:mm:ss", "HH:mm:ss"},
    {CellKind::DateTime, "dd/mm/yyyy hh:mm", "dd/MM/yyyy HH:mm"},
};

// Text, count and weight columns have no entry and end in the error. momentText looks up its
// pattern before its switch, so the default branch there is reached only for DateTime.
const MomentPattern& momentPattern(CellKind kind) {
    for (const MomentPattern& pattern : momentPatterns)
        if (pattern.kind == kind) return pattern;
    throw data::Error::internal(QStringLiteral("Coluna de exportação sem formato de data: %1").arg(int(kind)));
}

}  // namespace

const char* momentFormat(CellKind kind) { return momentPattern(kind).mask; }

// The DateTime pattern stops at minutes, so a moment at 14:03:27 reads 14:03, while the Time kind
// keeps its seconds.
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
