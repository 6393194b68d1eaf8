/*
 * Writes a nine-column listing straight to a landscape A4 PDF, taking the cell values from the
 * caller's function. Each page goes over its rows twice: the first pass draws the rules and finds
 * how many rows fit, the second fetches and draws their cells. Coordinates stay in the page
 * setup's units, and the painter's scale turns them into device pixels.
 */
#include "straight_listing.h"

#include "report/display_format.h"
#include "report/fonts.h"
#include "report/report_model.h"

#include <QPainter>
#include <QPdfWriter>

using namespace r214::report;

// Positions are computed in the loop and texts formatted and drawn at once: the same content
// the engine produces, without its draw lists.
int drawStraightListing(const QString& path, int rows, const std::function<QVariant(int, int)>& cell) {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const PageSetup setup;
    const double scale = writer.width() / double(setup.paperWidth);
    const QFont cellFont = drawingFont({.pointSize = 7});
    const QFont titleFont = drawingFont({.pointSize = 14, .bold = true});
    const QLocale locale;
    // 25400 / 72 is a point in thousandths of a millimetre, so the pen is 0.75 point, about 264.6
    // units.
    const double pointWidth = 25400.0 / 72 * 0.75;
    const int left = setup.marginLeft;
    const int bodyTop = setup.marginTop + 41275;
    const int footerTop = setup.paperHeight - setup.marginBottom - 6879;
    int pages = 0;
    int row = 0;
    // With no rows the loop still runs once, giving a page with title and footer and a result of
    // 1.
    while (row < rows || pages == 0) {
        if (pages++ > 0) writer.newPage();
        // Paired with the restore below: without it each page's scale would multiply the one
        // before.
        painter.save();
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(0, 0, setup.paperWidth, setup.paperHeight), Qt::white);
        painter.fillRect(QRect(left, setup.marginTop + 36248, 284163, 5026), QColor(0xF0, 0xF0, 0xF0));
        painter.setFont(titleFont);
        painter.drawText(QRect(left + 225690, setup.marginTop + 11906, 57150, 5821), Qt::AlignRight | Qt::TextSingleLine,
                         QStringLiteral("Caracteríticas do Abate"));
        painter.setPen(QPen(Qt::black, pointWidth, Qt::SolidLine, Qt::FlatCap));
        // If the first pass stops with row at 40, the second draws rows 0 to 39 and the next page
        // starts at 40.
        const int firstRow = row;
        int y = bodyTop;
        for (; row < rows && y + 3175 <= footerTop; ++row, y += 3175)
            for (int x : listingRuleXs) painter.drawLine(left + x, y, left + x, y + 3175);
        painter.setFont(cellFont);
        y = bodyTop;
        for (int r = firstRow; r < row; ++r, y += 3175)
            for (int column = 0; column < 9; ++column) {
                const QVariant value = cell(r, column);
                const QString text = column == 8 ? formatNumber(value.toDouble(), QStringLiteral("#,##0.00"), locale)
                                                 : value.toString();
                // The text box ends at 265 + 2910 = 3175, exactly the row's height.
                painter.drawText(QRect(left + listingColumnLefts[column], y + 265, listingColumnWidths[column], 2910),
                                 (column == 8 || column == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine, text);
            }
        painter.drawLine(left, footerTop, left + 284163, footerTop);
        painter.drawText(QRect(left + 273580, footerTop + 265, 8202, 4233), Qt::AlignRight | Qt::TextSingleLine,
                         QString::number(pages));
        painter.restore();
    }
    return pages;
}
