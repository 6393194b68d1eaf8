/*
 * Draws a company logo, a round emblem beside the name, and returns it as a bitmap file held in
 * memory. Drawing the text needs a running QGuiApplication.
 */
#include "embedded/demo_database.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace r214::embedded {

QByteArray demoLogoBitmap(const QString& name, quint32 colour) {
    QImage image(480, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // fromRgb ignores the alpha bits, so 0x1F4E8C, whose alpha is zero, still paints opaque.
        const QColor brand = QColor::fromRgb(colour);
        painter.setBrush(brand);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(12, 16, 128, 128));
        // A stylised pair of horns over the emblem.
        QPainterPath horns;
        horns.moveTo(36, 64);
        horns.cubicTo(20, 30, 50, 28, 60, 52);
        horns.lineTo(92, 52);
        horns.cubicTo(102, 28, 132, 30, 116, 64);
        horns.closeSubpath();
        painter.setBrush(Qt::white);
        painter.drawPath(horns);
        painter.drawRoundedRect(QRectF(56, 60, 40, 56), 14, 14);
        painter.setPen(brand.darker(130));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(44);
        font.setBold(true);
        painter.setFont(font);
        // The box starts 16 pixels right of the circle, which ends at 12 + 128 = 140; long names
        // wrap inside it.
        painter.drawText(QRectF(156, 16, 316, 128), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, name);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

}  // namespace r214::embedded
