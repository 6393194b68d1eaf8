/*
 * Turns a picture into a PDF image stream of 8-bit RGB samples, and its alpha channel, if it has
 * one, into a second grey stream that the first names as its mask.
 */
#include "report/pdf/pdf_image.h"

#include "report/pdf/pdf_object_writer.h"

namespace r214::report {

namespace {

std::string dictionary(const QImage& picture, const char* colourSpace, int mask) {
    PdfBuffer out;
    out << "<</Type /XObject /Subtype /Image /Width " << picture.width() << " /Height " << picture.height()
        << " /ColorSpace /" << colourSpace << " /BitsPerComponent 8";
    // Zero stands for no mask, which is also what the mask's own dictionary passes.
    if (mask > 0) out << " /SMask " << mask << " 0 R";
    out << ">>";
    return std::move(out.bytes());
}

// QImage pads scan lines to a multiple of four bytes, but PDF expects these rows unpadded: a row
// of 5 RGB pixels copies 15 of its 16 bytes.
std::string rows(const QImage& image, int bytesPerPixel) {
    std::string bytes;
    const size_t rowBytes = size_t(image.width()) * size_t(bytesPerPixel);
    bytes.reserve(rowBytes * size_t(image.height()));
    for (int row = 0; row < image.height(); ++row)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(row)), rowBytes);
    return bytes;
}

}  // namespace

void writePdfImage(PdfObjectWriter& objects, int object, const QImage& picture) {
    int mask = 0;
    if (picture.hasAlphaChannel()) {
        mask = objects.reserve();
        objects.addStream(mask, dictionary(picture, "DeviceGray", 0), rows(picture.convertToFormat(QImage::Format_Alpha8), 1));
    }
    const QImage colours = picture.convertToFormat(QImage::Format_RGB888);
    objects.addStream(object, dictionary(picture, "DeviceRGB", mask), rows(colours, 3));
}

}  // namespace r214::report
