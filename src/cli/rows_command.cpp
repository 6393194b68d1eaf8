#include "arguments.h"
#include "commands.h"
#include "report_request.h"
#include "session_options.h"
#include "standard_output.h"

#include <QRegularExpression>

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

int runRows(const Arguments& arguments) {
    if (!arguments.positional().isEmpty()) throw UsageError(QStringLiteral("rows não recebe operandos"));
    const reports::RunRequest request = readReportRequest(arguments);
    const std::optional<double> company = chosenCompany(arguments);
    auto module = openSession(arguments);
    const auto report = prepareReport(*module, request, company);
    StandardOutput out;
    bool first = true;
    for (const data::Query* query : report->dataSets.reportQueries()) {
        if (!first) out << '\n';
        first = false;
        printBlock(out.stream(), *query);
    }
    out.finish();
    return 0;
}

}  // namespace r214::cli
