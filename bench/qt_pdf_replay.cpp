/*
 * Hands one Page to the generator again and again and paints it before the next call, with one
 * painter and target throughout.
 */
#include "qt_pdf_replay.h"

#include "report/page_generator.h"
#include "report/page_painter.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

using namespace r214::report;

int writeWithQtPdfWriter(Report& report, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const QRectF target(0, 0, writer.width(), writer.height());
    PageGenerator generator(report);
    Page page;
    int pages = 0;
    while (generator.next(page)) {
        // The writer opens with its first page begun, so only later pages need newPage.
        if (pages++ > 0) writer.newPage();
        paintPage(page, painter, target);
    }
    return pages;
}
