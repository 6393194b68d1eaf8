#include "arguments.h"
#include "commands.h"
#include "report_request.h"
#include "session_options.h"
#include "standard_output.h"

#include <QRegularExpression>

namespace r214::cli {

namespace {

// The output is one line a row and a tab between cells, read by people on a terminal and by
// scripts: a control character inside a value would split a row or a cell, or act on the
// terminal. Each shows as an escape instead (\t, \n, \r, else \xHH) and a backslash is doubled,
// so the value can be read back exactly.
QString escapedText(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': escaped += QStringLiteral("\\\\"); break;
        case u'\t': escaped += QStringLiteral("\\t"); break;
        case u'\n': escaped += QStringLiteral("\\n"); break;
        case u'\r': escaped += QStringLiteral("\\r"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    return escaped;
}

QString cellText(const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::Double: return QString::number(value.toDouble(), 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return escapedText(value.toString());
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
