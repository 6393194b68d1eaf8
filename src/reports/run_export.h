#pragma once

#include "data/query.h"
#include "reports/rastreabilidade_report.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace r214::reports {

// How a column's values go into a spreadsheet: text as it is, a number shown with the printed
// report's format, or a day, a time of day or both, shown the Brazilian way.
enum class CellKind { Text, Count, Weight, Date, Time, DateTime };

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

// A header value of the run: its label and its value, text or a day or moment.
struct ExportParameter {
    QString label;
    QVariant value;
    CellKind kind;
};

// What an export holds of a run: the carcass listing, the seven summaries in the order of the
// summary page, the header values of the run, and when it was made.
struct RunExport {
    ExportTable listing;
    std::vector<ExportTable> summaries;
    std::vector<ExportParameter> parameters;
    QDateTime emitted;
};

// The export of the run that prepareRun last made ready on the report; emitted is the time it
// is written, shown as the emission time.
RunExport runExport(const RastreabilidadeReport& report, const RunRequest& request, const QDateTime& emitted);

// The number in a Count or Weight cell. A value that is not a finite number cannot be written
// as one and is an error naming the table, the row (by its first column, the slaughter
// sequence in the listing) and the column.
double exportNumber(const ExportTable& table, int row, const ExportColumn& column);

// The column sum a summary's total line prints: exact in decimal, as the database sums, so it
// is the figure the report prints for the same rows.
double columnTotal(const ExportTable& table, const ExportColumn& column);

// What a Date, Time or DateTime cell stands for: a day, a time of day or both (a Time has no
// day). Empty when the value is none or cannot be read as one; the cell then holds its text.
struct Moment {
    QDate day;
    QTime time;
};
std::optional<Moment> exportMoment(const QVariant& value, CellKind kind);

// The moment as the report shows it: "dd/mm/yyyy", "hh:mm:ss" or "dd/mm/yyyy hh:mm", the
// format (in the report's mask language, which spreadsheets read too) that momentFormat gives
// for the kind.
QString momentText(const Moment& moment, CellKind kind);
const char* momentFormat(CellKind kind);

// "R214 AAAA-MM-DD Linha N": the name a run's export is offered under, without suffix.
QString exportBaseName(const RunRequest& request);

}  // namespace r214::reports
