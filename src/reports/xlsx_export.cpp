#include "reports/xlsx_export.h"

#include "data/error.h"
#include "report/display_format.h"
#include "reports/export_file.h"
#include "reports/thread_c_locale.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

// A cell the writer refused leaves a hole in the sheet, never a file reported as written.
void check(lxw_error error) {
    if (error == LXW_NO_ERROR) return;
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw data::Error::userInput(QStringLiteral("Não foi possível exportar: um texto passa de 32.767 caracteres, "
                                                    "o máximo de uma célula de planilha."));
    throw data::Error::internal(QStringLiteral("A planilha recusou uma célula: %1").arg(QString::fromUtf8(lxw_strerror(error))));
}

// The formats of the workbook; libxlsxwriter owns them with the workbook.
struct Formats {
    explicit Formats(lxw_workbook* workbook) {
        bold = workbook_add_format(workbook);
        format_set_bold(bold);
        count = numberFormat(workbook, countFormat, false);
        weight = numberFormat(workbook, weightFormat, false);
        boldCount = numberFormat(workbook, countFormat, true);
        boldWeight = numberFormat(workbook, weightFormat, true);
        date = numberFormat(workbook, momentFormat(CellKind::Date), false);
        time = numberFormat(workbook, momentFormat(CellKind::Time), false);
        dateTime = numberFormat(workbook, momentFormat(CellKind::DateTime), false);
    }
    static lxw_format* numberFormat(lxw_workbook* workbook, const char* code, bool isBold) {
        lxw_format* format = workbook_add_format(workbook);
        if (isBold) format_set_bold(format);
        format_set_num_format(format, code);
        return format;
    }
    lxw_format* forKind(CellKind kind, bool total = false) const {
        switch (kind) {
        case CellKind::Text: return nullptr;
        case CellKind::Count: return total ? boldCount : count;
        case CellKind::Weight: return total ? boldWeight : weight;
        case CellKind::Date: return date;
        case CellKind::Time: return time;
        case CellKind::DateTime: return dateTime;
        }
        return nullptr;
    }

    lxw_format* bold;
    lxw_format* count;
    lxw_format* weight;
    lxw_format* boldCount;
    lxw_format* boldWeight;
    lxw_format* date;
    lxw_format* time;
    lxw_format* dateTime;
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
            check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), m_widths[column], nullptr));
    }

private:
    std::vector<double> m_widths;
};

QString shownNumber(double value, CellKind kind) {
    return report::formatNumber(value, QLatin1String(kind == CellKind::Weight ? weightFormat : countFormat));
}

// A day and time as a spreadsheet stores them: days since 30 December 1899 and the fraction of
// the day (right for every day since March 1900, where spreadsheets count from 1 January 1900
// and take 1900 for a leap year).
double dayNumber(const Moment& moment) {
    const double days = moment.day.isValid() ? double(QDate(1899, 12, 30).daysTo(moment.day)) : 0.0;
    return days + (moment.time.isValid() ? moment.time.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

// The cell text that reads back as the text: the format writes characters XML cannot hold as
// "_xHHHH_" (libxlsxwriter does that for control characters), so a text that already holds such
// a sequence has its underscore written as "_x005F_", as spreadsheets do; a NUL, which no
// spreadsheet cell can hold and which would end the text for the C writer, is left out.
QByteArray cellText(const QString& text) {
    static const QRegularExpression escapeLike(QStringLiteral("_(?=[xX][0-9A-Fa-f]{4}_)"));
    QString kept = text;
    kept.remove(QChar(u'\0'));
    if (kept.contains(QLatin1String("_x"), Qt::CaseInsensitive)) kept.replace(escapeLike, QStringLiteral("_x005F_"));
    return kept.toUtf8();
}

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format = nullptr) {
    if (text.isEmpty() && !format) return;
    check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), cellText(text).constData(), format));
}

void writeNumber(lxw_worksheet* sheet, int row, int column, double number, lxw_format* format) {
    check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), number, format));
}

// A day or time as a dated cell in its format, or, when the value reads as neither, its text.
void writeMoment(lxw_worksheet* sheet, int row, int column, const QVariant& value, CellKind kind,
                 const Formats& formats, Widths& widths) {
    if (const auto moment = exportMoment(value, kind)) {
        writeNumber(sheet, row, column, dayNumber(*moment), formats.forKind(kind));
        widths.fit(column, momentText(*moment, kind));
    } else {
        writeText(sheet, row, column, value.toString());
        widths.fit(column, value.toString());
    }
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
            switch (exportColumn.kind) {
            case CellKind::Text: {
                const QString text = value.toString();
                writeText(sheet, firstRow + row, int(column), text);
                widths.fit(int(column), text);
                break;
            }
            case CellKind::Count:
            case CellKind::Weight: {
                const double number = exportNumber(table, row, exportColumn);
                writeNumber(sheet, firstRow + row, int(column), number, formats.forKind(exportColumn.kind));
                widths.fit(int(column), shownNumber(number, exportColumn.kind));
                break;
            }
            case CellKind::Date:
            case CellKind::Time:
            case CellKind::DateTime:
                writeMoment(sheet, firstRow + row, int(column), value, exportColumn.kind, formats, widths);
                break;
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
    check(worksheet_autofilter(sheet, 0, 0, lxw_row_t(std::max(0, end - 1)), lxw_col_t(listing.columns.size() - 1)));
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
            lxw_format* format = formats.forKind(exportColumn.kind, true);
            if (row == first) {
                // No rows: a SUM over an empty range cannot be written, the total is zero.
                writeNumber(sheet, row, int(column), total, format);
            } else {
                char range[32];
                lxw_rowcol_to_range(range, lxw_row_t(first), lxw_col_t(column), lxw_row_t(row - 1), lxw_col_t(column));
                check(worksheet_write_formula_num(sheet, lxw_row_t(row), lxw_col_t(column),
                                                  QStringLiteral("=SUM(%1)").arg(QLatin1String(range)).toLatin1().constData(),
                                                  format, total));
            }
            widths.fit(int(column), shownNumber(total, exportColumn.kind), true);
        }
        row += 2;
    }
    widths.apply(sheet);
}

void writeParameters(lxw_worksheet* sheet, const std::vector<ExportParameter>& parameters, const Formats& formats) {
    Widths widths;
    int row = 0;
    for (const ExportParameter& parameter : parameters) {
        writeText(sheet, row, 0, parameter.label, formats.bold);
        widths.fit(0, parameter.label, true);
        if (parameter.kind == CellKind::Text) {
            writeText(sheet, row, 1, parameter.value.toString());
            widths.fit(1, parameter.value.toString());
        } else {
            writeMoment(sheet, row, 1, parameter.value, parameter.kind, formats, widths);
        }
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
    // libxlsxwriter writes numbers, widths and margins with the C library's printf, which follows
    // the locale: under a decimal comma the file would hold "233,1" and no reader would take it.
    // The writer runs in the C locale on this thread alone, from the first call to the close.
    const ThreadCLocale cNumbers;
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
    // The workbook is dated by its emission, so one run's export is the same content every time.
    lxw_doc_properties properties{};
    properties.created = time_t(run.emitted.toSecsSinceEpoch());
    check(workbook_set_properties(workbook.get(), &properties));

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
