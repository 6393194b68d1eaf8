#include "reports/xlsx_export.h"

#include "data/error.h"
#include "report/display_format.h"
#include "reports/export_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <xlsxwriter.h>

namespace r214::reports {

namespace {

constexpr const char* weightFormat = "#,##0.00";
constexpr const char* countFormat = "0";

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// The formats of the workbook; libxlsxwriter owns them with the workbook.
struct Formats {
    explicit Formats(lxw_workbook* workbook) {
        bold = workbook_add_format(workbook);
        format_set_bold(bold);
        count = workbook_add_format(workbook);
        format_set_num_format(count, countFormat);
        weight = workbook_add_format(workbook);
        format_set_num_format(weight, weightFormat);
        boldCount = workbook_add_format(workbook);
        format_set_bold(boldCount);
        format_set_num_format(boldCount, countFormat);
        boldWeight = workbook_add_format(workbook);
        format_set_bold(boldWeight);
        format_set_num_format(boldWeight, weightFormat);
    }
    lxw_format* numberFormat(CellKind kind, bool total) const {
        if (kind == CellKind::Count) return total ? boldCount : count;
        return total ? boldWeight : weight;
    }

    lxw_format* bold;
    lxw_format* count;
    lxw_format* weight;
    lxw_format* boldCount;
    lxw_format* boldWeight;
};

// Column widths in characters, grown to the longest text a column shows.
class Widths {
public:
    void fit(int column, const QString& shown, bool bold = false) {
        if (size_t(column) >= m_widths.size()) m_widths.resize(size_t(column) + 1, 8.0);
        const double needed = shown.size() * (bold ? 1.1 : 1.0) + 2;
        m_widths[size_t(column)] = std::min(60.0, std::max(m_widths[size_t(column)], needed));
    }
    void apply(lxw_worksheet* sheet) const {
        for (size_t column = 0; column < m_widths.size(); ++column)
            worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), m_widths[column], nullptr);
    }

private:
    std::vector<double> m_widths;
};

QString shownNumber(double value, CellKind kind) {
    return report::formatNumber(value, QLatin1String(kind == CellKind::Weight ? weightFormat : countFormat));
}

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format = nullptr) {
    if (text.isEmpty() && !format) return;
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), format);
}

void writeHeadings(lxw_worksheet* sheet, int row, const ExportTable& table, const Formats& formats, Widths& widths) {
    for (size_t column = 0; column < table.columns.size(); ++column) {
        writeText(sheet, row, int(column), table.columns[column].heading, formats.bold);
        widths.fit(int(column), table.columns[column].heading, true);
    }
}

// The table's rows from firstRow on; returns the row after the last.
int writeRows(lxw_worksheet* sheet, int firstRow, const ExportTable& table, const Formats& formats, Widths& widths) {
    const data::Query& rows = *table.rows;
    for (int row = 0; row < rows.recordCount(); ++row) {
        for (size_t column = 0; column < table.columns.size(); ++column) {
            const ExportColumn& exportColumn = table.columns[column];
            const QVariant& value = rows.value(row, exportColumn.field);
            if (value.isNull()) continue;
            if (exportColumn.kind == CellKind::Text) {
                const QString text = value.toString();
                writeText(sheet, firstRow + row, int(column), text);
                widths.fit(int(column), text);
            } else {
                const double number = value.toDouble();
                worksheet_write_number(sheet, lxw_row_t(firstRow + row), lxw_col_t(column), number,
                                       formats.numberFormat(exportColumn.kind, false));
                widths.fit(int(column), shownNumber(number, exportColumn.kind));
            }
        }
    }
    return firstRow + rows.recordCount();
}

void writeListing(lxw_worksheet* sheet, const ExportTable& listing, const Formats& formats) {
    Widths widths;
    writeHeadings(sheet, 0, listing, formats, widths);
    const int end = writeRows(sheet, 1, listing, formats, widths);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, lxw_row_t(std::max(0, end - 1)), lxw_col_t(listing.columns.size() - 1));
    widths.apply(sheet);
}

// Each summary: its title, headings, rows and a total line; an empty line between summaries.
void writeSummaries(lxw_worksheet* sheet, const std::vector<ExportTable>& summaries, const Formats& formats) {
    Widths widths;
    int row = 0;
    for (const ExportTable& summary : summaries) {
        writeText(sheet, row++, 0, summary.title, formats.bold);
        writeHeadings(sheet, row++, summary, formats, widths);
        const int first = row;
        row = writeRows(sheet, first, summary, formats, widths);
        writeText(sheet, row, 0, QStringLiteral("Total"), formats.bold);
        for (size_t column = 0; column < summary.columns.size(); ++column) {
            const ExportColumn& exportColumn = summary.columns[column];
            if (exportColumn.kind == CellKind::Text) continue;
            const double total = columnTotal(summary, exportColumn);
            lxw_format* format = formats.numberFormat(exportColumn.kind, true);
            if (row == first) {
                // No rows: a SUM over an empty range cannot be written, the total is zero.
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), total, format);
            } else {
                char range[32];
                lxw_rowcol_to_range(range, lxw_row_t(first), lxw_col_t(column), lxw_row_t(row - 1), lxw_col_t(column));
                worksheet_write_formula_num(sheet, lxw_row_t(row), lxw_col_t(column),
                                            QStringLiteral("=SUM(%1)").arg(QLatin1String(range)).toLatin1().constData(),
                                            format, total);
            }
            widths.fit(int(column), shownNumber(total, exportColumn.kind), true);
        }
        row += 2;
    }
    widths.apply(sheet);
}

void writeParameters(lxw_worksheet* sheet, const std::vector<std::pair<QString, QString>>& parameters,
                     const Formats& formats) {
    Widths widths;
    int row = 0;
    for (const auto& [label, value] : parameters) {
        writeText(sheet, row, 0, label, formats.bold);
        writeText(sheet, row, 1, value);
        widths.fit(0, label, true);
        widths.fit(1, value);
        ++row;
    }
    widths.apply(sheet);
}

lxw_worksheet* addSheet(lxw_workbook* workbook, const char* name) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name);
    if (!sheet) throw data::Error::file(QStringLiteral("Não foi possível criar a planilha."));
    return sheet;
}

}  // namespace

void writeXlsx(const RunExport& run, const QString& path) {
    // libxlsxwriter writes only to a named file: it builds the workbook in a private folder and
    // the finished bytes go to the destination through the usual temporary-and-rename.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw data::Error::file(QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(scratch.errorString()));
    const QByteArray scratchFolder = QFile::encodeName(scratch.path());
    const QByteArray built = QFile::encodeName(scratch.filePath(QStringLiteral("export.xlsx")));
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(scratchFolder.constData());
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(built.constData(), &options));
    if (!workbook) throw data::Error::file(QStringLiteral("Não foi possível criar a planilha."));

    const Formats formats(workbook.get());
    writeListing(addSheet(workbook.get(), "Carcaças"), run.listing, formats);
    writeSummaries(addSheet(workbook.get(), "Resumos"), run.summaries, formats);
    writeParameters(addSheet(workbook.get(), "Parâmetros"), run.parameters, formats);

    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        throw data::Error::file(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                    .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(closed))));
    QFile result(scratch.filePath(QStringLiteral("export.xlsx")));
    if (!result.open(QIODevice::ReadOnly))
        throw data::Error::file(QStringLiteral("Não foi possível ler a planilha gerada: %1").arg(result.errorString()));
    writeWholeFile(path, result.readAll());
}

}  // namespace r214::reports
