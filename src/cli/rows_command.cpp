#include "arguments.h"
#include "commands.h"
#include "session_options.h"

#include "reports/destination_filter.h"
#include "reports/report_data_sets.h"

#include <QDate>
#include <QRegularExpression>
#include <QTextStream>

namespace r214::cli {

namespace {

QString cellText(const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::Double: return QString::number(value.toDouble(), 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return value.toString().replace(u'\t', u' ').replace(u'\n', u' ');
    }
}

void printBlock(QTextStream& out, const data::Query& query) {
    QStringList names;
    for (const data::Field& field : query.fields()) names << field.fieldName();
    out << names.join(u'\t') << '\n';
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < query.fieldCount(); ++column) cells << cellText(query.value(row, column));
        out << cells.join(u'\t') << '\n';
    }
}

}  // namespace

ReportRequest readReportRequest(const Arguments& arguments) {
    ReportRequest request;
    bool ok = false;
    request.parameters.idLinhaProducao = required(arguments, QStringLiteral("--line")).toDouble(&ok);
    if (!ok) throw UsageError(QStringLiteral("--line takes a production line id"));
    request.parameters.dataAbate = QDate::fromString(required(arguments, QStringLiteral("--date")), Qt::ISODate);
    if (!request.parameters.dataAbate.isValid()) throw UsageError(QStringLiteral("--date takes a date as YYYY-MM-DD"));
    request.parameters.sequencia = arguments.value(QStringLiteral("--lot")).value_or(QStringLiteral("0")).toDouble(&ok);
    if (!ok) throw UsageError(QStringLiteral("--lot takes a lot sequence number"));
    request.destinations = arguments.values(QStringLiteral("--dest"));
    return request;
}

QStringList reportRequestOptions() {
    return {QStringLiteral("--line"), QStringLiteral("--date"), QStringLiteral("--lot"), QStringLiteral("--dest")};
}

int runRows(const QStringList& words) {
    const Arguments arguments(words, sessionOptions() + reportRequestOptions());
    const ReportRequest request = readReportRequest(arguments);
    auto module = openSession(arguments);
    reports::ReportDataSets dataSets(module->DBXConnection);
    reports::ReportParameters parameters = request.parameters;
    parameters.filtrarProcedencia =
        reports::prepareDestinationFilter(module->DBXConnection, request.destinations).filtrarProcedencia;
    dataSets.openReportQueries(parameters);
    QTextStream out(stdout);
    bool first = true;
    for (const data::Query* query : dataSets.reportQueries()) {
        if (!first) out << '\n';
        first = false;
        printBlock(out, *query);
    }
    return 0;
}

}  // namespace r214::cli
