/*
 * Scales the page's micrometre coordinates onto the target rectangle once, so items are then drawn
 * at their stored positions whatever the painter's resolution. White paper goes down first, then
 * rectangles, images, rules and texts, so a later kind covers an earlier one. The painter's state
 * is saved on entry and restored on return, which keeps the scaling, pens and fonts set here from
 * reaching the caller.
 */
#include "report/page_painter.h"

#include "report/fonts.h"

namespace r214::report {

namespace {

// An inch is 25400 micrometres or 72 points, so a one-point pen is about 352.8 page units wide.
constexpr double micrometresPerPoint = 25400.0 / 72.0;

}  // namespace

void paintPage(const Page& page, QPainter& painter, const QRectF& target) {
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.paper.width(), target.height() / page.paper.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRect(QPoint(0, 0), page.paper), Qt::white);

    const QPen outlinePen(QBrush(Qt::black), rectOutlinePoints * micrometresPerPoint);
    for (const RectItem& rect : page.rects) {
        painter.setPen(rect.outline ? QPen(QBrush(*rect.outline), outlinePen.widthF()) : QPen(Qt::NoPen));
        painter.setBrush(rect.fill ? QBrush(*rect.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(rect.box);
    }
    for (const ImageItem& image : page.images) painter.drawImage(QRectF(image.box), image.picture);
    // Rules mostly share one pen; setting it once spares the devices a state change per rule.
    const LineItem* penOf = nullptr;
    for (const LineItem& line : page.lines) {
        if (!penOf || penOf->weightPoints != line.weightPoints || penOf->colour != line.colour) {
            // Flat caps end a rule exactly at its end points; Qt's default square cap would
            // lengthen it by half the pen's width at both ends.
            painter.setPen(QPen(QBrush(QColor::fromRgba(line.colour)), line.weightPoints * micrometresPerPoint,
                                Qt::SolidLine, Qt::FlatCap));
            penOf = &line;
        }
        painter.drawLine(line.line);
    }
    // No font has index -1, so the first text sets the font and pen colour.
    int currentFont = -1;
    for (const TextItem& text : page.texts) {
        if (text.font != currentFont) {
            const FontSpec& style = (*page.fonts)[size_t(text.font)];
            painter.setFont(drawingFont(style));
            painter.setPen(style.colour);
            currentFont = text.font;
        }
        painter.drawText(text.box, text.alignment | Qt::TextSingleLine, text.text);
    }
    painter.restore();
}

}  // namespace r214::report
