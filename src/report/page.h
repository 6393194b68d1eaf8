#pragma once

#include "report/report_model.h"

#include <QImage>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace r214::report {

// The fonts of a generated report, shared by its pages; a text refers to one by index.
using FontTable = std::vector<FontSpec>;

struct TextItem {
    QRect box;  // micrometres, from the paper's top left corner
    int font;
    int alignment;
    QString text;

    bool operator==(const TextItem&) const = default;
};

// A rule: the line its middle follows, inside the rule's box in the template.
struct LineItem {
    QLine line;
    float weightPoints;
    QRgb colour;

    bool operator==(const LineItem&) const = default;
};

// Shape outlines are this wide; a shape's outline lies inside the shape's box, so its item's
// box is the line the outline's middle follows, and fill and outline together cover the shape.
constexpr float rectOutlinePoints = 0.75f;

struct RectItem {
    QRect box;
    std::optional<QColor> fill;
    std::optional<QColor> outline;

    bool operator==(const RectItem&) const = default;
};

struct ImageItem {
    QRect box;
    QImage picture;

    bool operator==(const ImageItem&) const = default;
};

// One laid-out page as a device-independent draw list. Devices draw the rectangles first, then
// the pictures, the rules and the texts, each in the order they were laid out.
struct Page {
    int number = 0;
    QSize paper;  // micrometres
    std::shared_ptr<const FontTable> fonts;
    std::vector<RectItem> rects;
    std::vector<ImageItem> images;
    std::vector<LineItem> lines;
    std::vector<TextItem> texts;
    // The bookmarks of the bands whose first appearance is on this page, in layout order.
    QStringList bookmarks;

    // Every text of the page, in layout order (what a reader would find on it).
    QStringList textContent() const;
};

}  // namespace r214::report
