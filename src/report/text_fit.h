#pragma once

#include "report/report_model.h"

#include <QString>

namespace r214::report {

// How a text that does not fit its box is drawn inside it, so that nothing a database or a user
// supplies runs over a neighbouring box or off the page. Widths are in micrometres, measured as
// textWidth measures them.

// The text cut to a width: the whole text when it fits; otherwise the longest start that fits
// with "…" after it, without the spaces before the cut; empty when not even "…" fits.
QString elidedToWidth(const FontSpec& font, const QString& text, int width);

// The point size a number or a date is drawn at in its font to fit a width (more than 0) whole:
// the font's own when it fits, smaller when it does not; the steps are in text_fit.cpp.
double figureSize(const FontSpec& font, const QString& figures, int width);

// A stretch across a band, in the band's micrometres.
struct Span {
    int left;
    int right;

    int width() const { return right - left; }
};

// How far a text sized to its text may reach, across a band of the given width: its box, widened
// on the side or sides it grows to (away from its alignment) up to the nearest element on its
// line, or to the middle of the gap when that element is a text sized to its text that grows
// towards it. A shape behind the text bounds nothing, nor does an element the template already
// lays over its box; the band's edges bound it. The element must be one of the band's.
Span roomBeside(const Band& band, const Element& text, int bandWidth);

}  // namespace r214::report
