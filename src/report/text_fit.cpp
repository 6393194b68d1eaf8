#include "report/text_fit.h"

#include "report/fonts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace r214::report {

namespace {

const QString ellipsis = QStringLiteral("…");

// Where a text may be cut before a given position without splitting a character: never between
// the halves of a surrogate pair, nor between a letter and its combining accent.
qsizetype characterBoundary(const QString& text, qsizetype position) {
    while (position > 0 && position < text.size() && (text[position].isLowSurrogate() || text[position].isMark()))
        --position;
    return position;
}

FontSpec scaled(const FontSpec& font, double scale) {
    FontSpec smaller = font;
    smaller.pointSize = font.pointSize * scale;
    return smaller;
}

constexpr double micrometresPerPoint = 25400.0 / 72.0;

// What an element covers of its band: its box, or for a rule the stroke along its box's edge.
Box coverOf(const Element& element) {
    if (const auto* line = std::get_if<Line>(&element)) {
        const Box& box = line->box;
        const int weight = std::max(1, int(std::lround(line->weightPoints * micrometresPerPoint)));
        switch (line->edge) {
        case LineEdge::Top: return {box.left, box.top, box.width, weight};
        case LineEdge::Bottom: return {box.left, box.bottom() - weight, box.width, weight};
        case LineEdge::Left: return {box.left, box.top, weight, box.height};
        case LineEdge::Right: return {box.right() - weight, box.top, weight, box.height};
        }
    }
    return std::visit([](const auto& e) { return e.box; }, element);
}

bool isVisible(const Element& element) {
    return std::visit([](const auto& e) { return e.visible; }, element);
}

// The alignment of a text that takes its text's width; none for any other element.
std::optional<Qt::Alignment> sizedToTextAlignment(const Element& element) {
    if (const auto* label = std::get_if<Label>(&element); label && label->autoSize) return label->alignment;
    if (const auto* field = std::get_if<DataField>(&element); field && field->autoSize) return field->alignment;
    return std::nullopt;
}

bool growsLeft(Qt::Alignment alignment) { return alignment & (Qt::AlignRight | Qt::AlignHCenter); }
bool growsRight(Qt::Alignment alignment) { return !(alignment & Qt::AlignRight); }

}  // namespace

Span roomBeside(const Band& band, const Element& text, int bandWidth) {
    const Box box = coverOf(text);
    const Qt::Alignment alignment = sizedToTextAlignment(text).value_or(Qt::AlignLeft);
    Span room{growsLeft(alignment) ? 0 : box.left, growsRight(alignment) ? bandWidth : box.right()};
    for (const Element& other : band.elements) {
        if (&other == &text || !isVisible(other)) continue;
        const Box cover = coverOf(other);
        if (cover.bottom() <= box.top || cover.top >= box.bottom()) continue;  // not on its line
        const std::optional<Qt::Alignment> grows = sizedToTextAlignment(other);
        if (cover.right() <= box.left)
            room.left = std::max(room.left, grows && growsRight(*grows) ? (cover.right() + box.left) / 2 : cover.right());
        else if (cover.left >= box.right())
            room.right = std::min(room.right, grows && growsLeft(*grows) ? (box.right() + cover.left) / 2 : cover.left);
    }
    return {std::min(room.left, box.left), std::max(room.right, box.right())};
}

QString elidedToWidth(const FontSpec& font, const QString& text, int width) {
    if (textWidth(font, text) <= width) return text;
    const auto fits = [&](qsizetype length) { return textWidth(font, text.left(length) + ellipsis) <= width; };
    if (!fits(0)) return {};
    // A line of thousands of codes keeps only its first hundred or so characters: double the
    // start that fits until one does not, then halve the step between them, so the measuring
    // stays with starts of about the length kept. The whole text with "…" does not fit.
    qsizetype fitting = 0;
    qsizetype tooLong = 1;
    while (tooLong < text.size() && fits(tooLong)) {
        fitting = tooLong;
        tooLong = std::min(text.size(), tooLong * 2);
    }
    while (tooLong - fitting > 1) {
        const qsizetype middle = fitting + (tooLong - fitting) / 2;
        (fits(middle) ? fitting : tooLong) = middle;
    }
    qsizetype cut = characterBoundary(text, fitting);
    while (cut > 0 && text[cut - 1].isSpace()) --cut;
    return text.left(cut) + ellipsis;
}

// A number cut at its box's edge reads as another, smaller number, and one drawn past its box
// runs into its neighbour's, so a figure never leaves its box. One too wide is drawn smaller in
// steps of 5 % of its size down to 60 %, which a reader still takes in at a glance beside full-
// size figures. Past that, in steps of a tenth of the size each, as many as it takes: the figure
// stays whole and exact, to be read by zooming the preview or the PDF, while its value in the
// rows and the exports is unchanged. Only figures far beyond any real day reach it (a total of
// 10^18 kg, a count of 20 digits); the steps keep the sizes in use few, whatever the values.
// Dates and times are held to the same rule.
double figureSize(const FontSpec& font, const QString& figures, int width) {
    const int whole = textWidth(font, figures);
    if (whole <= width) return font.pointSize;
    constexpr int smallestStepPercent = 60;
    for (int percent = std::clamp(int(20.0 * width / whole) * 5, smallestStepPercent, 95);; percent -= 5) {
        const FontSpec smaller = scaled(font, percent / 100.0);
        if (textWidth(smaller, figures) <= width) return smaller.pointSize;
        if (percent == smallestStepPercent) break;
    }
    const double floor = smallestStepPercent / 100.0;
    // Widths grow with the size, so the measure at 60 % tells how many tenths to take off; the
    // loop only makes up for rounding.
    const double ratio = double(width) / textWidth(scaled(font, floor), figures);
    for (int tenths = std::max(1, int(std::ceil(std::log(ratio) / std::log(0.9))));; ++tenths) {
        const FontSpec smaller = scaled(font, floor * std::pow(0.9, tenths));
        if (textWidth(smaller, figures) <= width) return smaller.pointSize;
    }
}

}  // namespace r214::report
