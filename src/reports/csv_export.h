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

// Writes the listing to path and, when asked, each summary to a file beside it named after its
// title ("r214 - Espécie.csv"): UTF-8 with a byte order mark, CRLF line ends, numbers without
// grouping, counts whole and weights to the gram. Each file appears only when complete; a file that cannot
// be written is an error. Returns the paths written, the listing first.
QStringList writeCsv(const RunExport& run, const QString& path, bool withSummaries, const QLocale& locale = report::plantLocale());

}  // namespace r214::reports
