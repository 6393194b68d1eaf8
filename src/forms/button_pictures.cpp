/*
 * Paints the button icons with QPainter on small transparent pixmaps, so no image files are
 * loaded. Each picture hands a size and a drawing lambda to iconFrom, which runs the lambda twice:
 * in blue for the normal state and in grey for the disabled one. Coordinates in a lambda are
 * pixels within that size, and only the parts drawn in the colour it receives turn grey.
 */
#include "forms/button_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace r214::forms {

namespace {

// A picture and its greyed form for the disabled button.
QIcon iconFrom(const QSize& size, const std::function<void(QPainter&, const QColor&)>& draw) {
    QIcon icon;
    for (const auto& [mode, colour] : {std::pair{QIcon::Normal, QColor(0x1F, 0x3A, 0x93)}, std::pair{QIcon::Disabled, QColor(Qt::gray)}}) {
        QPixmap pixmap(size);
        // A new pixmap starts with undefined pixels; without this fill they would show around the
        // drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, colour);
        // Painting must end before the pixmap is handed to the icon, as an active painter still
        // holds it.
        painter.end();
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}

// Draws the paging arrows. The two directions mirror each other about x = 8, the middle of the
// 16-pixel width: pointing left, the tip is at 5 and the bar spans 2 to 4; pointing right, the tip
// is at 11 and the bar spans 12 to 14.
QIcon triangles(bool pointingLeft, bool bar) {
    return iconFrom(QSize(16, 15), [=](QPainter& painter, const QColor& colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        QPainterPath triangle;
        if (pointingLeft) {
            triangle.moveTo(12, 2);
            triangle.lineTo(12, 13);
            triangle.lineTo(5, 7.5);
        } else {
            triangle.moveTo(4, 2);
            triangle.lineTo(4, 13);
            triangle.lineTo(11, 7.5);
        }
        triangle.closeSubpath();
        painter.drawPath(triangle);
        // The bar stands beyond the tip and runs from y = 2 to 13, the height of the triangle's
        // base.
        if (bar) painter.drawRect(pointingLeft ? QRectF(2, 2, 2, 11) : QRectF(12, 2, 2, 11));
    });
}

}  // namespace

QIcon exitPicture() {
    return iconFrom(QSize(20, 20), [](QPainter& painter, const QColor& colour) {
        painter.setPen(QPen(colour, 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(3, 2, 9, 16));  // the door
        painter.drawLine(QPointF(9, 10), QPointF(18, 10));  // the way out
        painter.drawLine(QPointF(15, 7), QPointF(18, 10));
        painter.drawLine(QPointF(15, 13), QPointF(18, 10));
    });
}

QIcon printerPicture() {
    return iconFrom(QSize(16, 16), [](QPainter& painter, const QColor& colour) {
        painter.setPen(QPen(colour, 1.2));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4, 1.5, 8, 5));  // paper in
        // The order of painting makes the overlaps: the body covers the upper sheet's bottom edge
        // at 6.5, and the lower sheet, from y = 10, is then laid over the body. The tint comes
        // from the given colour, so the body greys too.
        painter.setBrush(colour.lighter(160));
        painter.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.5, 1.5);  // the body
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4, 10, 8, 4.5));  // paper out
    });
}

QIcon magnifierPicture() {
    return iconFrom(QSize(16, 16), [](QPainter& painter, const QColor& colour) {
        painter.setPen(QPen(colour, 1.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(2, 2, 8.5, 8.5));
        painter.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap));
        // The ring's centre is at 6.25 and its radius is 4.25, so its lower right edge lies near
        // 9.26 on both axes; the handle starts just past it, and the round cap closes the join.
        painter.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    });
}

QIcon firstPagePicture() { return triangles(true, true); }
QIcon priorPagePicture() { return triangles(true, false); }
QIcon nextPagePicture() { return triangles(false, false); }
QIcon lastPagePicture() { return triangles(false, true); }

// A spreadsheet with an arrow leaving it.
QIcon exportPicture() {
    return iconFrom(QSize(20, 20), [](QPainter& painter, const QColor& colour) {
        painter.setPen(QPen(colour, 1.2));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(1.5, 3.5, 12, 14));
        // Three lines cut the sheet, 3.5 to 17.5 high, into four rows of 3.5 pixels.
        for (const double y : {7.0, 10.5, 14.0}) painter.drawLine(QPointF(1.5, y), QPointF(13.5, y));
        painter.drawLine(QPointF(6, 3.5), QPointF(6, 17.5));
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        // Drawn after the grid so that it lies on top, crossing the sheet's right edge at 13.5.
        painter.drawLine(QPointF(10, 10), QPointF(18, 10));
        painter.drawLine(QPointF(15, 7), QPointF(18, 10));
        painter.drawLine(QPointF(15, 13), QPointF(18, 10));
    });
}

QIcon pdfPicture() {
    return iconFrom(QSize(20, 20), [](QPainter& painter, const QColor& colour) {
        // A sheet with a folded corner and an arrow into it.
        painter.setPen(QPen(colour, 1.2));
        painter.setBrush(Qt::white);
        // The polygon closes itself from the last point to the first, which draws the sheet's left
        // edge.
        painter.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(12, 1.5), QPointF(16.5, 6), QPointF(16.5, 18.5),
                                       QPointF(3.5, 18.5)}));
        painter.drawPolyline(QPolygonF({QPointF(12, 1.5), QPointF(12, 6), QPointF(16.5, 6)}));
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10, 7), QPointF(10, 15));
        painter.drawLine(QPointF(7, 12), QPointF(10, 15));
        painter.drawLine(QPointF(13, 12), QPointF(10, 15));
    });
}

// Lines of text with two words marked in yellow.
QIcon highlightAllPicture() {
    return iconFrom(QSize(16, 16), [](QPainter& painter, const QColor& colour) {
        painter.setPen(Qt::NoPen);
        // A fixed colour, so the marks stay yellow on the disabled picture and only the text lines
        // turn grey.
        painter.setBrush(QColor(255, 210, 0));
        painter.drawRect(QRectF(1, 1.5, 7, 5));
        painter.drawRect(QRectF(7, 9.5, 8, 5));
        painter.setPen(QPen(colour, 1.4));
        // Drawn over the marks, through their middles: the first spans y 1.5 to 6.5 around 4, the
        // second 9.5 to 14.5 around 12.
        for (const double y : {4.0, 12.0}) painter.drawLine(QPointF(1, y), QPointF(15, y));
    });
}

// "ab" closed by a bracket under it: the word and nothing more.
QIcon wholeWordPicture() {
    return iconFrom(QSize(16, 16), [](QPainter& painter, const QColor& colour) {
        QFont font = painter.font();
        // A size in pixels keeps the letters fitted to the 16-pixel picture whatever the screen's
        // resolution in points.
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(0, 0, 16, 12), Qt::AlignCenter, QStringLiteral("ab"));
        painter.setPen(QPen(colour, 1.2));
        painter.drawPolyline(QPolygonF({QPointF(1.5, 11.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5), QPointF(14.5, 11.5)}));
    });
}

}  // namespace r214::forms
