#pragma once

#include <QImage>

namespace r214::report {

class PdfObjectWriter;

// Writes a picture as an image object (8-bit RGB, its transparency as a soft mask). It asks for
// no smoothing: an archive document leaves scaling to the reader.
void writePdfImage(PdfObjectWriter& objects, int object, const QImage& picture);

}  // namespace r214::report
