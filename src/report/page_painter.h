#pragma once

#include "report/page.h"

#include <QPainter>

namespace r214::report {

// Draws a page on any painter: screen, printer, PDF or image alike. target is the area, in the
// painter's coordinates, that the whole paper fills.
void paintPage(const Page& page, QPainter& painter, const QRectF& target);

}  // namespace r214::report
