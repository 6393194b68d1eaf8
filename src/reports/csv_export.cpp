#include "reports/csv_export.h"

#include "report/display_format.h"
#include "reports/export_file.h"

#include <QDir>
#include <QFileInfo>

namespace r214::reports {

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
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QString neutralisedText(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front())) return u'\'' + text;
    return text;
}

namespace {

QString cellText(const ExportTable& table, int row, const ExportColumn& column, const CsvStyle& style) {
    const QVariant value = table.rows->value(row, column.field);
    if (value.isNull()) return {};
    switch (column.kind) {
    case CellKind::Text: break;
    case CellKind::Count:
    case CellKind::Weight: {
        // As the report prints it, rounded the same way, without grouping.
        QString number = report::formatNumber(exportNumber(table, row, column),
                                              QLatin1String(column.kind == CellKind::Weight ? "0.00" : "0"), QLocale::c());
        return number.replace(u'.', style.decimal);
    }
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::DateTime:
        if (const auto moment = exportMoment(value, column.kind)) return momentText(*moment, column.kind);
        break;
    }
    return csvField(neutralisedText(value.toString()), style.separator);
}

QByteArray tableText(const ExportTable& table, const CsvStyle& style) {
    QString text;
    QStringList cells;
    for (const ExportColumn& column : table.columns) cells << csvField(column.heading, style.separator);
    text += cells.join(style.separator) + QStringLiteral("\r\n");
    for (int row = 0; row < table.rows->recordCount(); ++row) {
        cells.clear();
        for (const ExportColumn& column : table.columns) cells << cellText(table, row, column, style);
        text += cells.join(style.separator) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString summaryPath(const QString& listingPath, const QString& title) {
    const QFileInfo listing(listingPath);
    QString name = title;
    name.replace(u'/', u'-');
    return listing.dir().filePath(QStringLiteral("%1 - %2.%3")
                                      .arg(listing.completeBaseName(), name,
                                           listing.suffix().isEmpty() ? QStringLiteral("csv") : listing.suffix()));
}

}  // namespace

QStringList writeCsv(const RunExport& run, const QString& path, bool withSummaries, const QLocale& locale) {
    const CsvStyle style = csvStyle(locale);
    std::vector<std::pair<QString, QByteArray>> files{{path, tableText(run.listing, style)}};
    if (withSummaries)
        for (const ExportTable& summary : run.summaries) files.emplace_back(summaryPath(path, summary.title), tableText(summary, style));
    // The listing and its summaries are one export: either all of them are the new run's, or
    // all stay as they were.
    writeWholeFiles(files);
    QStringList written;
    for (const auto& file : files) written << file.first;
    return written;
}

}  // namespace r214::reports
