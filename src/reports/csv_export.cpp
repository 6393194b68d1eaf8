/*
 * Writes a report's listing, and on request its summaries, as CSV files in UTF-8 with a byte order
 * mark. The constructor writes the heading line, writeMore adds listing rows, and the call that
 * runs out of rows has finish write the summaries and commit all files together. Listing cells
 * take a quick way on raw bytes where they can and otherwise go through generalCell, which also
 * writes the summary cells. Both ways must give the same text, so a change to one belongs in the
 * other.
 */
#include "reports/csv_export.h"

#include "data/protected_files.h"
#include "report/display_format.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace r214::reports {

// A decimal comma would split 12,50 into two fields, so such locales separate fields with a
// semicolon.
CsvStyle csvStyle(const QLocale& locale) {
    if (locale.decimalPoint() == u",") return {u';', u','};
    return {u',', u'.'};
}

QString csvField(const QString& text, QChar separator) {
    QString field = text;
    // A NUL ends the text for many readers and an escape acts on a terminal showing the file;
    // neither is part of a value a person reads, so each shows as the replacement character.
    for (QChar& c : field)
        if ((c < u'\x20' && c != u'\t' && c != u'\n' && c != u'\r') || c == u'\x7f') c = QChar::ReplacementCharacter;
    const bool quoted = field.contains(separator) || field.contains(u'"') || field.contains(u'\n') ||
                        field.contains(u'\r') || field.contains(u'\t');
    if (!quoted) return field;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b becomes "a""b".
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

// A spreadsheet may take a field that begins with one of these characters for a formula; the
// apostrophe makes it text, so =A1 becomes '=A1. Formatted numbers do not pass through here, so a
// negative weight keeps its plain minus sign.
QString neutralisedText(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front())) return u'\'' + text;
    return text;
}

namespace {

const char* decimalsMask(CellKind kind) { return kind == CellKind::Weight ? "0.00" : "0"; }

// The same characters as formulaStarts in neutralisedText; the two must change together.
bool startsLikeFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// A cell the general way, from its value: how every summary cell is written, and the reference
// for the listing's quick way. number reads a Count or Weight cell's number (which refuses one
// that is not finite).
template <typename Number>
QString generalCell(const QVariant& value, const ExportColumn& column, const CsvStyle& style, const Number& number) {
    if (value.isNull()) return {};
    switch (column.kind) {
    case CellKind::Text: break;
    case CellKind::Count:
    case CellKind::Weight: {
        // As the report prints it, rounded the same way, without grouping.
        QString text = report::formatNumber(number(), QLatin1String(decimalsMask(column.kind)), QLocale::c());
        // The C locale gives a point whatever the user's settings, so with a decimal comma a
        // weight of 1234.5 becomes 1234,50.
        return text.replace(u'.', style.decimal);
    }
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::DateTime:
        // A value that yields no moment is written as text below.
        if (const auto moment = exportMoment(value, column.kind)) return momentText(*moment, column.kind);
        break;
    }
    return csvField(neutralisedText(value.toString()), style.separator);
}

QString headingLine(const std::vector<ExportColumn>& columns, const CsvStyle& style) {
    QStringList cells;
    for (const ExportColumn& column : columns) cells << csvField(column.heading, style.separator);
    return cells.join(style.separator) + QStringLiteral("\r\n");
}

const QByteArray byteOrderMark("\xEF\xBB\xBF");

QByteArray tableText(const ExportTable& table, const CsvStyle& style) {
    QString text = headingLine(table.columns, style);
    QStringList cells;
    for (int row = 0; row < table.rows->recordCount(); ++row) {
        cells.clear();
        for (const ExportColumn& column : table.columns)
            cells << generalCell(table.rows->value(row, column.field), column, style,
                                 [&] { return exportNumber(table, row, column); });
        text += cells.join(style.separator) + QStringLiteral("\r\n");
    }
    return byteOrderMark + text.toUtf8();
}

// For out.csv and the title A/B this gives "out - A-B.csv" in the same folder; a slash left in
// would name a subfolder.
QString summaryPath(const QString& listingPath, const QString& title) {
    const QFileInfo listing(listingPath);
    QString name = title;
    name.replace(u'/', u'-');
    return listing.dir().filePath(QStringLiteral("%1 - %2.%3")
                                      .arg(listing.completeBaseName(), name,
                                           listing.suffix().isEmpty() ? QStringLiteral("csv") : listing.suffix()));
}

// A text value's field as csvField(neutralisedText(text)) gives it, from its UTF-8 bytes.
void appendTextField(QByteArray& line, QByteArrayView text, char separator) {
    // The first pass settles two things: quoted asks for outer quotes, plain lets the bytes be
    // copied whole. A text whose only special character is the separator is both.
    bool quoted = false;
    bool plain = true;
    for (const char c : text) {
        // Where char is signed, the bytes of an accented letter are negative and would pass for
        // control characters; as unsigned they are 0x80 or more.
        const auto byte = static_cast<unsigned char>(c);
        if (c == separator || c == '"' || c == '\n' || c == '\r' || c == '\t') quoted = true;
        if (c == '"' || (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f) plain = false;
    }
    if (quoted) line += '"';
    // Comes after the opening quote, since csvField quotes a text that already has its apostrophe.
    if (!text.isEmpty() && startsLikeFormula(text.front())) line += '\'';
    if (plain) {
        line += text;
    } else {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"')
                line += "\"\"";
            else if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f)
                line += "\xEF\xBF\xBD";  // U+FFFD, as csvField writes a control character
            else
                line += c;
        }
    }
    if (quoted) line += '"';
}

}  // namespace

CsvExport::CsvExport(RunExport& run, const QString& path, bool withSummaries, const QLocale& locale)
    : m_run(run),
      m_path(path),
      m_withSummaries(withSummaries),
      m_style(csvStyle(locale)),
      m_file(path),
      m_repeated(run.listing().columns.size()) {
    // Every file of the export is refused, when it must be, before anything is written.
    if (withSummaries)
        for (const QString& title : summaryTitles()) data::refuseProtectedFile(summaryPath(path, title));
    m_line = byteOrderMark + headingLine(run.listing().columns, m_style).toUtf8();
    m_file.device().write(m_line);
}

CsvExport::~CsvExport() = default;

int CsvExport::rowsWritten() const { return m_run.listing().rows.rowsRead(); }

// Returns true after a full batch even when no row is left: with 100 rows, writeMore(100) returns
// true, and the next call finds the end, commits and returns false.
bool CsvExport::writeMore(int rows) {
    if (m_done) return false;
    for (int row = 0; row < rows; ++row) {
        if (!m_run.listing().rows.next()) {
            finish();
            return false;
        }
        writeListingRow();
    }
    return true;
}

void CsvExport::writeListingRow() {
    const ExportListing& listing = m_run.listing();
    // Emptied without giving up its memory, so the buffer is reused from row to row.
    m_line.resize(0);
    for (size_t index = 0; index < listing.columns.size(); ++index) {
        if (index > 0) m_line += char(m_style.separator.unicode());
        appendListingCell(listing.columns[index], m_repeated[index]);
    }
    m_line += "\r\n";
    m_file.device().write(m_line);
}

// Each quick way returns once it has appended the whole cell; a break leaves the cell to
// generalListingCell, so nothing may be appended before one. A null appends nothing, and the
// separators around it keep the columns in step.
void CsvExport::appendListingCell(const ExportColumn& column, RepeatedCell<QByteArray>& repeated) {
    const ExportListing& listing = m_run.listing();
    const data::CellView cell = listing.rows.cell(column.field);
    if (cell.kind == data::CellView::Kind::Null) return;
    const data::DataType type = listing.rows.dataType(column.field);
    switch (column.kind) {
    case CellKind::Text:
        if (const auto text = plainText(cell, type)) return appendTextField(m_line, *text, char(m_style.separator.unicode()));
        break;
    case CellKind::Count:
    case CellKind::Weight:
        // The decimals must match decimalsMask, and the fallback needs appendFixed to leave the
        // line as it was when it returns false.
        if (const auto number = plainNumber(cell, type);
            number && appendFixed(m_line, *number, column.kind == CellKind::Weight ? 2 : 0, char(m_style.decimal.unicode())))
            return;
        break;
    case CellKind::Time:
        if (const auto text = plainText(cell, type); text && isPlainTime(*text)) {
            m_line += *text;
            return;
        }
        break;
    case CellKind::Date:
    case CellKind::DateTime:
        // A date already made for an equal cell is reused. Each column has its own slot, because
        // the text depends on the column's kind.
        if (const QByteArray* made = repeated.find(cell)) {
            m_line += *made;
        } else {
            m_line += repeated.remember(cell, generalListingCell(column));
        }
        return;
    }
    m_line += generalListingCell(column);
}

QByteArray CsvExport::generalListingCell(const ExportColumn& column) const {
    const ExportListing& listing = m_run.listing();
    const QVariant value = listing.rows.value(column.field);
    return generalCell(value, column, m_style, [&] { return exportNumber(listing, value, column); }).toUtf8();
}

void CsvExport::finish() {
    // The listing and its summaries are one export: either all of them are the new run's, or
    // all stay as they were.
    QStringList paths{m_path};
    // files holds bare pointers, so the summaries are kept alive here until the commit; unique_ptr
    // keeps their addresses fixed as the vector grows.
    std::vector<std::unique_ptr<report::SavingFile>> summaries;
    std::vector<report::SavingFile*> files{&m_file};
    if (m_withSummaries) {
        for (const ExportTable& summary : m_run.summaries()) {
            paths << summaryPath(m_path, summary.title);
            summaries.push_back(std::make_unique<report::SavingFile>(paths.back()));
            summaries.back()->device().write(tableText(summary, m_style));
            files.push_back(summaries.back().get());
        }
    }
    report::commitTogether(files);
    // Set only after the commit, so an exception before this point does not leave the export
    // marked as done.
    m_files = paths;
    m_done = true;
}

QStringList writeCsv(RunExport& run, const QString& path, bool withSummaries, const QLocale& locale) {
    CsvExport csv(run, path, withSummaries, locale);
    // One call takes up to 2147483647 rows, and the loop ends with the call that commits.
    while (csv.writeMore(std::numeric_limits<int>::max())) {
    }
    return csv.files();
}

}  // namespace r214::reports
