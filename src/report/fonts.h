#pragma once

#include "report/report_model.h"

#include <QFont>

namespace r214::report {

// The installed family that stands for a template's Windows family, with the same metrics:
// Arial and MS Sans Serif are drawn with Liberation Sans, Verdana with DejaVu Sans. A family
// that is not installed is reported once, naming the package that brings it.
QString installedFamily(const QString& family);

// The font to draw with on a painter whose logical unit is the micrometre.
QFont drawingFont(const FontSpec& style);

// A text's width in micrometres, measured the same way whatever the device, so a page lays out
// the same on screen, paper and PDF.
int textWidth(const FontSpec& style, const QString& text);

// How far the font's glyphs reach above and below the baseline, in micrometres, measured as
// textWidth measures; a line of text is their sum high.
double textAscent(const FontSpec& style);
double textDescent(const FontSpec& style);

}  // namespace r214::report
