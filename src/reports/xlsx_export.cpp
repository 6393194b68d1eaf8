#include "reports/xlsx_export.h"

#include "data/error.h"
#include "report/display_format.h"
#include "report/saved_file.h"
#include "reports/export_cells.h"
#include "reports/thread_c_locale.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <xlsxwriter.h>

namespace r214::reports {

namespace {

constexpr const char* weightFormat = "#,##0.00";
constexpr const char* countFormat = "0";

// Lets a workbook go unwritten. In constant-memory mode each sheet keeps its rows in a
// temporary file that the library closes only when it packs the workbook: closed here first.
struct WorkbookAbandoner {
    void operator()(lxw_workbook* workbook) const {
        lxw_worksheet* sheet = nullptr;
        STAILQ_FOREACH(sheet, workbook->worksheets, list_pointers) {
            if (sheet->optimize_tmpfile) std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(workbook);
    }
};
using OwnedWorkbook = std::unique_ptr<lxw_workbook, WorkbookAbandoner>;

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
    void fit(int column, const QString& shown, bool bold = false) { fit(column, int(shown.size()), bold); }
    void fit(int column, int length, bool bold = false) {
        if (size_t(column) >= m_widths.size()) m_widths.resize(size_t(column) + 1, 8.0);
        const double needed = length * (bold ? 1.1 : 1.0) + 2;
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

// A number column's width, formatted only for a number that may be wider than every one before:
// a shown number is never shorter than one of the same sign nearer to zero.
class NumberWidths {
public:
    void fit(Widths& widths, int column, double value, CellKind kind) {
        if (value >= 0 ? value <= m_largest : value >= m_smallest) return;
        (value >= 0 ? m_largest : m_smallest) = value;
        widths.fit(column, shownNumber(value, kind));
    }

private:
    double m_largest = -1;
    double m_smallest = 1;
};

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

// Whether UTF-8 goes to the writer as it is: no NUL and nothing that could read as "_xHHHH_".
bool keptAsItIs(QByteArrayView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == '\0' || (text[i] == '_' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')))
            return false;
    return true;
}

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format = nullptr) {
    if (text.isEmpty() && !format) return;
    check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), cellText(text).constData(), format));
}

void writeNumber(lxw_worksheet* sheet, int row, int column, double number, lxw_format* format) {
    check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), number, format));
}

// What a Date, Time or DateTime value becomes: a dated cell (its day number) or, when the value
// reads as neither, its text; and the length it shows in.
struct MomentCell {
    std::optional<double> dayNumber;
    QByteArray text;
    int shownLength = 0;
};

MomentCell momentCell(const QVariant& value, CellKind kind) {
    if (const auto moment = exportMoment(value, kind))
        return {dayNumber(*moment), {}, int(momentText(*moment, kind).size())};
    const QString text = value.toString();
    return {std::nullopt, text.isEmpty() ? QByteArray() : cellText(text), int(text.size())};
}

void writeMomentCell(lxw_worksheet* sheet, int row, int column, const MomentCell& cell, CellKind kind,
                     const Formats& formats, Widths& widths) {
    if (cell.dayNumber)
        writeNumber(sheet, row, column, *cell.dayNumber, formats.forKind(kind));
    else if (!cell.text.isEmpty())
        check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), cell.text.constData(), nullptr));
    widths.fit(column, cell.shownLength);
}

// A cell the general way, from its value: how every summary and parameter cell is written, and
// the reference for the listing's quick way. number reads a Count or Weight cell's number (which
// refuses one that is not finite).
template <typename Number>
void writeGeneralCell(lxw_worksheet* sheet, int row, int column, const QVariant& value, CellKind kind,
                      const Formats& formats, Widths& widths, const Number& number) {
    if (value.isNull()) return;
    switch (kind) {
    case CellKind::Text: {
        const QString text = value.toString();
        writeText(sheet, row, column, text);
        widths.fit(column, text);
        break;
    }
    case CellKind::Count:
    case CellKind::Weight: {
        const double shown = number();
        writeNumber(sheet, row, column, shown, formats.forKind(kind));
        widths.fit(column, shownNumber(shown, kind));
        break;
    }
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::DateTime: writeMomentCell(sheet, row, column, momentCell(value, kind), kind, formats, widths); break;
    }
}

void writeHeadings(lxw_worksheet* sheet, int row, const std::vector<ExportColumn>& columns, const Formats& formats,
                   Widths& widths) {
    for (size_t column = 0; column < columns.size(); ++column) {
        writeText(sheet, row, int(column), columns[column].heading, formats.bold);
        widths.fit(int(column), columns[column].heading, true);
    }
}

// Each summary: its title, headings, rows and a total line; an empty line between summaries.
void writeSummaries(lxw_worksheet* sheet, const std::vector<ExportTable>& summaries, const Formats& formats) {
    Widths widths;
    int row = 0;
    for (const ExportTable& summary : summaries) {
        writeText(sheet, row++, 0, summary.title, formats.bold);
        writeHeadings(sheet, row++, summary.columns, formats, widths);
        const int first = row;
        for (int index = 0; index < summary.rows->recordCount(); ++index, ++row)
            for (size_t column = 0; column < summary.columns.size(); ++column) {
                const ExportColumn& exportColumn = summary.columns[column];
                writeGeneralCell(sheet, row, int(column), summary.rows->value(index, exportColumn.field), exportColumn.kind,
                                 formats, widths, [&] { return exportNumber(summary, index, exportColumn); });
            }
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
        writeGeneralCell(sheet, row, 1, parameter.value, parameter.kind, formats, widths, [] { return 0.0; });
        ++row;
    }
    widths.apply(sheet);
}

lxw_worksheet* addSheet(lxw_workbook* workbook, const char* name) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name);
    if (!sheet) throw data::Error::file(QStringLiteral("Não foi possível criar a planilha."));
    return sheet;
}

// Packs the workbook into its file and frees it, on a thread of its own; the library writes
// numbers with printf, so that thread too writes in the C locale.
lxw_error pack(OwnedWorkbook workbook) {
    const ThreadCLocale cNumbers;
    return workbook_close(workbook.release());
}

}  // namespace

struct XlsxExport::Workbook {
    QTemporaryDir scratch;
    OwnedWorkbook book;
    std::unique_ptr<Formats> formats;
    lxw_worksheet* listing = nullptr;
    lxw_worksheet* summaries = nullptr;
    lxw_worksheet* parameters = nullptr;
    Widths listingWidths;
    std::vector<NumberWidths> numberWidths;          // one per listing column
    std::vector<RepeatedCell<MomentCell>> repeated;  // one per listing column
    std::future<lxw_error> packing;                  // last: waited for before the rest goes

    QString builtPath() const { return scratch.filePath(QStringLiteral("export.xlsx")); }
};

XlsxExport::XlsxExport(RunExport& run, const QString& path) : m_run(run), m_path(path), m_workbook(std::make_unique<Workbook>()) {
    // libxlsxwriter writes numbers, widths and margins with the C library's printf, which follows
    // the locale: under a decimal comma the file would hold "233,1" and no reader would take it.
    // The writer runs in the C locale on this thread alone, in each call that writes.
    const ThreadCLocale cNumbers;
    // libxlsxwriter writes only to a named file: it builds the workbook in a private folder and
    // the finished bytes go to the destination through the usual temporary-and-rename.
    Workbook& workbook = *m_workbook;
    if (!workbook.scratch.isValid())
        throw data::Error::file(
            QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(workbook.scratch.errorString()));
    const QByteArray scratchFolder = QFile::encodeName(workbook.scratch.path());
    const QByteArray built = QFile::encodeName(workbook.builtPath());
    lxw_workbook_options options{};
    // Each row goes to the sheet's temporary file as the next begins: memory stays flat however
    // long the listing, and every sheet is written in row order.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(scratchFolder.constData());
    workbook.book.reset(workbook_new_opt(built.constData(), &options));
    if (!workbook.book) throw data::Error::file(QStringLiteral("Não foi possível criar a planilha."));
    // The workbook is dated by its emission, so one run's export is the same content every time.
    lxw_doc_properties properties{};
    properties.created = time_t(run.emitted().toSecsSinceEpoch());
    check(workbook_set_properties(workbook.book.get(), &properties));

    workbook.formats = std::make_unique<Formats>(workbook.book.get());
    workbook.listing = addSheet(workbook.book.get(), "Carcaças");
    workbook.summaries = addSheet(workbook.book.get(), "Resumos");
    workbook.parameters = addSheet(workbook.book.get(), "Parâmetros");
    const std::vector<ExportColumn>& columns = run.listing().columns;
    workbook.numberWidths.resize(columns.size());
    workbook.repeated.resize(columns.size());
    writeHeadings(workbook.listing, 0, columns, *workbook.formats, workbook.listingWidths);
}

XlsxExport::~XlsxExport() = default;

int XlsxExport::rowsWritten() const { return m_run.listing().rows.rowsRead(); }

bool XlsxExport::writeMore(int rows) {
    if (m_done) return false;
    Workbook& workbook = *m_workbook;
    if (!workbook.packing.valid()) {
        if (!writeListingRows(rows)) return true;
        const std::vector<ExportTable>& summaries = m_run.summaries();
        {
            const ThreadCLocale cNumbers;
            finishSheets(summaries);
        }
        workbook.packing = std::async(std::launch::async, pack, std::move(workbook.book));
    }
    // A caller working in slices gets its thread back now and then while the workbook is packed.
    if (workbook.packing.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) return true;
    deliver();
    return false;
}

bool XlsxExport::writeListingRows(int rows) {
    const ThreadCLocale cNumbers;
    for (int row = 0; row < rows; ++row) {
        if (!m_run.listing().rows.next()) return true;
        writeListingRow();
    }
    return false;
}

void XlsxExport::writeListingRow() {
    Workbook& workbook = *m_workbook;
    const ExportListing& listing = m_run.listing();
    const int row = listing.rows.rowsRead();  // under the heading row
    for (size_t index = 0; index < listing.columns.size(); ++index) {
        const ExportColumn& column = listing.columns[index];
        const int at = int(index);
        const data::CellView cell = listing.rows.cell(column.field);
        if (cell.kind == data::CellView::Kind::Null) continue;
        const data::DataType type = listing.rows.dataType(column.field);
        switch (column.kind) {
        case CellKind::Text:
            if (const auto text = plainText(cell, type); text && keptAsItIs(*text)) {
                // The engine's text ends with a NUL, as the writer reads it.
                if (!text->isEmpty())
                    check(worksheet_write_string(workbook.listing, lxw_row_t(row), lxw_col_t(at), text->data(), nullptr));
                workbook.listingWidths.fit(at, utf16Length(*text));
                continue;
            }
            break;
        case CellKind::Count:
        case CellKind::Weight:
            if (const auto number = plainNumber(cell, type); number && std::isfinite(*number)) {
                writeNumber(workbook.listing, row, at, *number, workbook.formats->forKind(column.kind));
                workbook.numberWidths[index].fit(workbook.listingWidths, at, *number, column.kind);
                continue;
            }
            break;
        case CellKind::Time:
            if (const auto text = plainText(cell, type); text && isPlainTime(*text)) {
                const int seconds = ((*text)[0] - '0') * 36000 + ((*text)[1] - '0') * 3600 + ((*text)[3] - '0') * 600 +
                                    ((*text)[4] - '0') * 60 + ((*text)[6] - '0') * 10 + ((*text)[7] - '0');
                writeMomentCell(workbook.listing, row, at, {dayNumber({{}, QTime::fromMSecsSinceStartOfDay(seconds * 1000)}), {}, 8},
                                column.kind, *workbook.formats, workbook.listingWidths);
                continue;
            }
            break;
        case CellKind::Date:
        case CellKind::DateTime: {
            RepeatedCell<MomentCell>& repeated = workbook.repeated[index];
            const MomentCell* made = repeated.find(cell);
            if (!made) made = &repeated.remember(cell, momentCell(listing.rows.value(column.field), column.kind));
            writeMomentCell(workbook.listing, row, at, *made, column.kind, *workbook.formats, workbook.listingWidths);
            continue;
        }
        }
        const QVariant value = listing.rows.value(column.field);
        writeGeneralCell(workbook.listing, row, at, value, column.kind, *workbook.formats, workbook.listingWidths,
                         [&] { return exportNumber(listing, value, column); });
    }
}

void XlsxExport::finishSheets(const std::vector<ExportTable>& summaries) {
    Workbook& workbook = *m_workbook;
    const ExportListing& listing = m_run.listing();
    worksheet_freeze_panes(workbook.listing, 1, 0);
    check(worksheet_autofilter(workbook.listing, 0, 0, lxw_row_t(listing.rows.rowsRead()),
                               lxw_col_t(listing.columns.size() - 1)));
    workbook.listingWidths.apply(workbook.listing);
    writeSummaries(workbook.summaries, summaries, *workbook.formats);
    writeParameters(workbook.parameters, m_run.parameters(), *workbook.formats);
}

void XlsxExport::deliver() {
    const lxw_error packed = m_workbook->packing.get();
    if (packed != LXW_NO_ERROR)
        throw data::Error::file(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                    .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(lxw_strerror(packed))));
    QFile built(m_workbook->builtPath());
    if (!built.open(QIODevice::ReadOnly))
        throw data::Error::file(QStringLiteral("Não foi possível ler a planilha gerada: %1").arg(built.errorString()));
    report::saveFile(m_path, [&built](QIODevice& device) {
        QByteArray block(1 << 20, Qt::Uninitialized);
        qint64 read = 0;
        while ((read = built.read(block.data(), block.size())) > 0) device.write(block.constData(), read);
        if (read < 0)
            throw data::Error::file(QStringLiteral("Não foi possível ler a planilha gerada: %1").arg(built.errorString()));
    });
    m_done = true;
    m_workbook.reset();
}

void writeXlsx(RunExport& run, const QString& path) {
    XlsxExport xlsx(run, path);
    while (xlsx.writeMore(std::numeric_limits<int>::max())) {
    }
}

}  // namespace r214::reports
