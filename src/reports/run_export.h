#pragma once

#include "data/query.h"
#include "data/row_reader.h"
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
    int field;  // position in the table's rows
    CellKind kind;
};

// A summary of a run as the report prints it: the rows of one of its open queries under the
// printed headings. The query is the run's own and must stay open while the table is written.
struct ExportTable {
    QString title;
    const data::Query* rows;
    std::vector<ExportColumn> columns;
};

// The carcass listing of a run under the printed headings, its rows read forward from the
// engine as they are written, each once.
struct ExportListing {
    // Starts reading the rows of the run's carcass query, bound as the run bound it.
    explicit ExportListing(data::Query& carcassRows);

    data::RowReader rows;
    QString title;
    std::vector<ExportColumn> columns;
};

// A header value of the run: its label and its value, text or a day or moment.
struct ExportParameter {
    QString label;
    QVariant value;
    CellKind kind;
};

// What an export writes of a run: the carcass listing, the seven summaries in the order of the
// summary page, the header values of the run, and when it was made. One serves one export.
class RunExport {
public:
    // The export of the run that prepareRun last made ready on the report, whichever way that
    // run read its carcass rows: the listing reads them anew, so pages being laid out from them
    // meanwhile are left alone. emitted is the time it is written, shown as the emission time.
    // The report must outlive it.
    RunExport(RastreabilidadeReport& report, const RunRequest& request, const QDateTime& emitted);

    ExportListing& listing() { return m_listing; }
    const std::vector<ExportParameter>& parameters() const { return m_parameters; }
    const QDateTime& emitted() const { return m_emitted; }
    // The summaries; the first call waits until the run has them open (awaitSummaries).
    const std::vector<ExportTable>& summaries();
    // The run's carcasses as the summaries count them; waits as summaries() does.
    int carcassCount();

private:
    ReportDataSets& m_dataSets;
    ExportListing m_listing;
    std::vector<ExportParameter> m_parameters;
    QDateTime m_emitted;
    std::vector<ExportTable> m_summaries;  // empty until asked for
};

// The titles of the seven summaries, in the order of the summary page.
const QStringList& summaryTitles();

// A Count or Weight cell whose value is not a finite number cannot be written as one: the error
// names the table, the row (by its key, the value of its first column: the slaughter sequence in
// the listing, a summary's group) and the column.
[[noreturn]] void refuseNumber(const QString& title, const ExportColumn& column, const ExportColumn& keyColumn,
                               const QVariant& key);

// The number in a Count or Weight cell of a summary, or of the listing's current row with the
// given value; refused as above when it is not finite.
double exportNumber(const ExportTable& table, int row, const ExportColumn& column);
double exportNumber(const ExportListing& listing, const QVariant& value, const ExportColumn& column);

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
