#pragma once

#include "data/query.h"
#include "reports/rastreabilidade_report.h"

#include <QDateTime>
#include <utility>
#include <vector>

namespace r214::reports {

// How a column's values go into a spreadsheet: text as it is, or a number shown with the
// printed report's format.
enum class CellKind { Text, Count, Weight };

struct ExportColumn {
    QString heading;
    int field;  // index in the table's query
    CellKind kind;
};

// One table of a run as the report prints it: the rows of one of its open queries under the
// printed headings. The query is the run's own and must stay open while the table is written.
struct ExportTable {
    QString title;
    const data::Query* rows;
    std::vector<ExportColumn> columns;
};

// What an export holds of a run: the carcass listing, the seven summaries in the order of the
// summary page, and the header values of the run as label and text.
struct RunExport {
    ExportTable listing;
    std::vector<ExportTable> summaries;
    std::vector<std::pair<QString, QString>> parameters;
};

// The export of the run that prepareRun last made ready on the report; emitted is the time it
// is written, shown as the emission time.
RunExport runExport(const RastreabilidadeReport& report, const RunRequest& request, const QDateTime& emitted);

// The column sums a summary's total line prints, added in row order as the report adds them.
double columnTotal(const ExportTable& table, const ExportColumn& column);

// "R214 AAAA-MM-DD Linha N": the name a run's export is offered under, without suffix.
QString exportBaseName(const RunRequest& request);

}  // namespace r214::reports
