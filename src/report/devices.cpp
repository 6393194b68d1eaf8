#include "report/devices.h"

#include "report/page_generator.h"
#include "report/page_painter.h"
#include "report/pdf_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <stdexcept>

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

// Lays out and draws every page on one painter, asking the device for a new page in between.
template <typename NewPage>
int paintAll(Report& report, QPainter& painter, const QRectF& target, NewPage newPage, int from = 1, int to = 0) {
    PageGenerator generator(report);
    Page page;
    int painted = 0;
    while (generator.next(page)) {
        if (page.number < from || (to > 0 && page.number > to)) continue;
        if (painted++ > 0) newPage();
        paintPage(page, painter, target);
    }
    return painted;
}

}  // namespace

int writePdf(Report& report, QIODevice& output) {
    PdfWriter writer(output, report.page.documentName);
    PageGenerator generator(report);
    Page page;
    while (generator.next(page)) writer.addPage(page);
    writer.finish();
    return writer.pageCount();
}

int writePdf(Report& report, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()).toStdString());
    const int pages = writePdf(report, file);
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()).toStdString());
    return pages;
}

int writePngPages(Report& report, const QString& folder, int dotsPerInch) {
    const double scale = dotsPerInch / 25400.0;
    const QSize size(int(report.page.paperWidth * scale), int(report.page.paperHeight * scale));
    PageGenerator generator(report);
    Page page;
    int pages = 0;
    while (generator.next(page)) {
        QImage image(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(dotsPerInch / 0.0254));
        image.setDotsPerMeterY(int(dotsPerInch / 0.0254));
        QPainter painter(&image);
        paintPage(page, painter, QRectF(QPointF(0, 0), size));
        painter.end();
        const QString path = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(page.number, 3, 10, QLatin1Char('0')));
        if (!image.save(path)) throw std::runtime_error(QStringLiteral("Não foi possível gravar %1").arg(path).toStdString());
        ++pages;
    }
    return pages;
}

int printReport(Report& report, QPrinter& printer) {
    printer.setDocName(report.page.documentName);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report.page));
    const bool ranged = printer.printRange() == QPrinter::PageRange;
    const int from = ranged ? printer.fromPage() : 1;
    const int to = ranged ? printer.toPage() : 0;
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Não foi possível iniciar a impressão.");
    const QRectF target = printer.paperRect(QPrinter::DevicePixel);
    // Copies the printer cannot make itself are printed one after the other.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    int printed = 0;
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0) printer.newPage();
        printed += paintAll(report, painter, QRectF(0, 0, target.width(), target.height()), [&] { printer.newPage(); },
                            from, to);
    }
    painter.end();
    return printed;
}

bool printReportWithDialog(Report& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(report.page));
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, 9999);
    if (dialog.exec() != QDialog::Accepted) return false;
    printReport(report, printer);
    return true;
}

}  // namespace r214::report
