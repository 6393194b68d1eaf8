#pragma once

#include "reports/export_cells.h"
#include "reports/export_writer.h"
#include "reports/run_export.h"

#include "report/plant_locale.h"
#include "report/saved_file.h"

#include <QLocale>

namespace r214::reports {

// The separators a spreadsheet of the locale opens directly: where the decimal mark is a
// comma (Brazil), fields are split by ";"; elsewhere by "," with a decimal point.
struct CsvStyle {
    QChar separator;
    QChar decimal;
};
CsvStyle csvStyle(const QLocale& locale);

// One field as RFC 4180 wants it: quoted, with quotes doubled, when it holds the separator, a
// quote, a line break or a tab. Other control characters (NUL, ESC, DEL, ...) are never written:
// each becomes U+FFFD, the replacement character.
QString csvField(const QString& text, QChar separator);

// A text as a spreadsheet must keep it: one that begins with "=", "+", "-" or "@" would be taken
// for a formula, and one that begins with a tab or a carriage return may be too, once the
// spreadsheet trims it; such a text gets an apostrophe in front, the mark spreadsheet users know
// for "text follows". Numbers are never passed here, so a negative number stays a number.
QString neutralisedText(const QString& text);

// Writes the run's listing to path and, when asked, each summary to a file beside it named
// after its title ("r214 - Espécie.csv"): UTF-8 with a byte order mark, CRLF line ends, numbers
// without grouping, counts whole and weights with two decimals as printed, days as "dd/mm/yyyy"
// and times of day as "hh:mm:ss", texts neutralised. The listing's rows go to the file as they
// are read; the summaries are waited for only after the listing, and only when asked for. Each
// file appears only when complete; a file that cannot be written, or a weight that is not a
// finite number, is an error.
class CsvExport final : public ExportWriter {
public:
    CsvExport(RunExport& run, const QString& path, bool withSummaries, const QLocale& locale = report::plantLocale());
    ~CsvExport() override;

    bool writeMore(int rows) override;
    int rowsWritten() const override;
    QStringList files() const override { return m_files; }

private:
    void writeListingRow();
    void appendListingCell(const ExportColumn& column, RepeatedCell<QByteArray>& repeated);
    QByteArray generalListingCell(const ExportColumn& column) const;
    void finish();

    RunExport& m_run;  // the caller's, which outlives the export
    QString m_path;
    bool m_withSummaries;
    CsvStyle m_style;
    report::SavingFile m_file;
    std::vector<RepeatedCell<QByteArray>> m_repeated;  // one per listing column
    QByteArray m_line;                                  // the row being made, its memory kept
    QStringList m_files;
    bool m_done = false;
};

// The whole CSV export at once; returns the paths written, the listing first.
QStringList writeCsv(RunExport& run, const QString& path, bool withSummaries, const QLocale& locale = report::plantLocale());

}  // namespace r214::reports
