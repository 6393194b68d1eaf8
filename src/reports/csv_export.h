#pragma once

#include "reports/run_export.h"

#include "report/plant_locale.h"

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

// Writes the listing to path and, when asked, each summary to a file beside it named after its
// title ("r214 - Espécie.csv"): UTF-8 with a byte order mark, CRLF line ends, numbers without
// grouping, counts whole and weights with two decimals as printed, days as "dd/mm/yyyy" and
// times of day as "hh:mm:ss", texts neutralised. Each file appears only when complete; a file
// that cannot be written, or a weight that is not a finite number, is an error. Returns the
// paths written, the listing first.
QStringList writeCsv(const RunExport& run, const QString& path, bool withSummaries, const QLocale& locale = report::plantLocale());

}  // namespace r214::reports
