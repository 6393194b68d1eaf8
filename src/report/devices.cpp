#include "report/devices.h"

#include "data/error.h"
#include "data/protected_files.h"
#include "report/page_generator.h"
#include "report/page_painter.h"
#include "report/pdf/pdf_writer.h"
#include "report/report_document.h"
#include "report/saved_file.h"
#include "session/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>

namespace r214::report {

namespace {

// The template's paper (A4 landscape is stored as 296.863 by 210.079 mm) as the standard size
// it stands for, so printers pick the right paper.
QPageLayout pageLayout(const PageSetup& setup) {
    const double width = setup.paperWidth / 1000.0;
    const double height = setup.paperHeight / 1000.0;
    const QPageSize size(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, width > height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// Where a device's pages come from: a new generation of the report, or the pages of one already
// made, replayed (what is on screen goes to paper, print time included).
class PageSource {
public:
    explicit PageSource(Report& report) : m_report(report) {}
    explicit PageSource(ReportDocument& document) : m_report(document.report()), m_document(&document) {}

    const Report& report() const { return m_report; }

    // The next page, valid until the next call; null after the last.
    const Page* next() {
        if (m_document) {
            if (!m_document->ensurePage(m_replayed + 1)) return nullptr;
            m_page = m_document->page(++m_replayed);
            return &m_page;
        }
        if (!m_generator) m_generator.emplace(m_report);
        return m_generator->next(m_page) ? &m_page : nullptr;
    }

    // Back to the first page: the same pages again, or a new generation.
    void rewind() {
        m_replayed = 0;
        m_generator.reset();
    }

private:
    Report& m_report;
    ReportDocument* m_document = nullptr;
    int m_replayed = 0;
    std::optional<PageGenerator> m_generator;
    Page m_page;
};

// Draws every page on one painter, asking the device for a new page in between.
template <typename NewPage>
int paintAll(PageSource& pages, QPainter& painter, const QRectF& target, NewPage newPage, int from = 1, int to = 0) {
    int painted = 0;
    while (const Page* page = pages.next()) {
        if (page->number < from || (to > 0 && page->number > to)) continue;
        if (painted++ > 0) newPage();
        paintPage(*page, painter, target);
    }
    return painted;
}

// The pages from..to (to 0: the last) as a PDF on an open device.
int writePdfPages(PageSource& pages, QIODevice& output, int from, int to) {
    const PageSetup& setup = pages.report().page;
    PdfWriter writer(output, {setup.documentTitle(), setup.subject, setup.author, QDateTime::currentDateTime()});
    while (const Page* page = pages.next())
        if (page->number >= from && (to == 0 || page->number <= to)) writer.addPage(*page);
    writer.finish();
    return writer.pageCount();
}

int writePdfFile(PageSource& pages, const QString& path) {
    int written = 0;
    saveFile(path, [&](QIODevice& device) { written = writePdfPages(pages, device, 1, 0); });
    return written;
}

// Renames a finished file over its destination, which a rename replaces in one step.
void replaceFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), error);
    if (error)
        throw data::Error::file(QStringLiteral("Não foi possível gravar %1: %2")
                                    .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(error.message())));
}

// A run owns the page image names of its folder, "page-" and a number of three digits or more:
// the ones it did not write are an earlier run's.
void removePagesNotWritten(const QString& folder, const QStringList& written) {
    static const QRegularExpression pageName(QStringLiteral(R"(^page-[0-9]{3,}\.png$)"));
    const QDir pages(folder);
    for (const QString& name : pages.entryList({QStringLiteral("page-*.png")}, QDir::Files | QDir::Hidden)) {
        if (!pageName.match(name).hasMatch() || written.contains(name)) continue;
        if (!QFile::remove(pages.filePath(name)))
            throw data::Error::file(QStringLiteral("Não foi possível apagar %1, imagem de página de uma gravação anterior.")
                                        .arg(QDir::toNativeSeparators(pages.filePath(name))));
    }
}

int printPages(PageSource& pages, QPrinter& printer) {
    // Qt's printer writes a file in place and ignores a failed write, so printing to a file
    // goes through the same file writing as the PDF output.
    if (!printer.outputFileName().isEmpty()) {
        const bool ranged = printer.printRange() == QPrinter::PageRange;
        int written = 0;
        saveFile(printer.outputFileName(), [&](QIODevice& device) {
            written = writePdfPages(pages, device, ranged ? printer.fromPage() : 1, ranged ? printer.toPage() : 0);
        });
        return written;
    }
    const PageSetup& setup = pages.report().page;
    printer.setDocName(setup.proposedFileName());
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(setup));
    const bool ranged = printer.printRange() == QPrinter::PageRange;
    const int from = ranged ? printer.fromPage() : 1;
    const int to = ranged ? printer.toPage() : 0;
    QPainter painter;
    if (!painter.begin(&printer)) throw data::Error::file(QStringLiteral("Não foi possível iniciar a impressão."));
    const QRectF target = printer.paperRect(QPrinter::DevicePixel);
    // Copies the printer cannot make itself are printed one after the other.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    int printed = 0;
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0) {
            printer.newPage();
            pages.rewind();
        }
        printed += paintAll(pages, painter, QRectF(0, 0, target.width(), target.height()), [&] { printer.newPage(); },
                            from, to);
    }
    painter.end();
    return printed;
}

bool printPagesWithDialog(PageSource& pages, QWidget* parent) {
    const PageSetup& setup = pages.report().page;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(setup));
    printer.setDocName(setup.proposedFileName());
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, 9999);
    // Printing to a file proposes the name a saved copy gets, in the folder last saved into, as
    // every save does. Qt's dialog proposes the current folder (and the document name under X11
    // only); its file field is reached by its object name, the one handle it offers, and a dialog
    // without that field (a native one) keeps its own proposal.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(QDir(session::saveFolder()).filePath(setup.proposedFileName() + QStringLiteral(".pdf")));
    if (dialog.exec() != QDialog::Accepted) return false;
    printPages(pages, printer);
    if (!printer.outputFileName().isEmpty()) session::rememberSaveFolder(printer.outputFileName());
    return true;
}

}  // namespace

int writePdf(Report& report, QIODevice& output) {
    PageSource pages(report);
    return writePdfPages(pages, output, 1, 0);
}

int writePdf(Report& report, const QString& path) {
    PageSource pages(report);
    return writePdfFile(pages, path);
}

int writePdf(ReportDocument& document, const QString& path) {
    PageSource pages(document);
    return writePdfFile(pages, path);
}

int writePngPages(Report& report, const QString& folder, int dotsPerInch) {
    // The pages are made in a private folder inside the target, so that a run that fails (a full
    // disk) leaves the folder as it found it; only once every page is written do they take their
    // names there, and then the page images of an earlier, longer run go.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".r214-pages-XXXXXX")));
    if (!staging.isValid())
        throw data::Error::file(QStringLiteral("Não foi possível gravar na pasta %1: %2")
                                    .arg(QDir::toNativeSeparators(folder), staging.errorString()));
    const double scale = dotsPerInch / 25400.0;
    const QSize size(int(report.page.paperWidth * scale), int(report.page.paperHeight * scale));
    PageGenerator generator(report);
    Page page;
    QStringList written;
    while (generator.next(page)) {
        QImage image(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(dotsPerInch / 0.0254));
        image.setDotsPerMeterY(int(dotsPerInch / 0.0254));
        QPainter painter(&image);
        paintPage(page, painter, QRectF(QPointF(0, 0), size));
        painter.end();
        const QString name = QStringLiteral("page-%1.png").arg(page.number, 3, 10, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(name);
        const QString staged = staging.filePath(name);
        try {
            saveFile(staged, [&](QIODevice& device) {
                if (!image.save(&device, "PNG")) throw data::Error::file(QStringLiteral("Não foi possível gravar %1").arg(path));
            });
        } catch (const data::Error& error) {
            // The user knows the page by its name in the folder, not by the private folder's.
            throw data::Error(error.kind(), QString(error.message())
                                                .replace(QDir::toNativeSeparators(staged), QDir::toNativeSeparators(path)));
        }
        written << name;
    }
    // Checked for every page before any takes its name, so a refused one leaves the folder as it was.
    for (const QString& name : written) data::refuseProtectedFile(QDir(folder).filePath(name));
    for (const QString& name : written) replaceFile(staging.filePath(name), QDir(folder).filePath(name));
    removePagesNotWritten(folder, written);
    return int(written.size());
}

int printReport(Report& report, QPrinter& printer) {
    PageSource pages(report);
    return printPages(pages, printer);
}

int printReport(ReportDocument& document, QPrinter& printer) {
    PageSource pages(document);
    return printPages(pages, printer);
}

bool printReportWithDialog(Report& report, QWidget* parent) {
    PageSource pages(report);
    return printPagesWithDialog(pages, parent);
}

bool printReportWithDialog(ReportDocument& document, QWidget* parent) {
    PageSource pages(document);
    return printPagesWithDialog(pages, parent);
}

}  // namespace r214::report
