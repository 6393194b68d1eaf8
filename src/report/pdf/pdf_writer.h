#pragma once

#include "report/font_face.h"
#include "report/page.h"
#include "report/pdf/pdf_fonts.h"
#include "report/pdf/pdf_metadata.h"
#include "report/pdf/pdf_object_writer.h"
#include "report/pdf/pdf_outline.h"

#include <QHash>
#include <QString>
#include <vector>

class QIODevice;

namespace r214::report {

// A PDF document written page by page to a device as the pages come: each page's content is
// compressed and written before the next is laid out; fonts, the shared resources and the
// cross-reference table follow the last page. Texts use the glyphs and advances the layout
// measured with. A picture drawn on many pages (the logo) is stored once. The document is an
// archive document (PDF/A-2b): its metadata in XMP beside the document information, an sRGB
// output intent for the pages' colours, every font embedded, and a page's bookmarks in the
// outline, which the document opens showing.
class PdfWriter {
public:
    PdfWriter(QIODevice& device, PdfDocumentInfo info);

    void addPage(const Page& page);
    // Ends the document; throws when any write failed. Nothing may be added afterwards.
    void finish();
    int pageCount() const { return int(m_pageObjects.size()); }

private:
    struct TextFont {
        FontSpecFaces* faces;
        QRgb colour;
    };
    // The text state of the content being written: font, size and the current line's start.
    struct TextState {
        FontFace* face = nullptr;
        long long size = -1;
        long long lineX = 0;
        long long lineY = 0;
    };
    struct PageImage {
        int object;
        QByteArray resource;
    };

    void writeRects(const Page& page);
    void writeImages(const Page& page);
    void writeLines(const Page& page);
    void writeTexts(const Page& page);
    void writeText(const TextFont& font, double left, double baseline);
    void setFillColour(QRgb colour);
    const PageImage& imageObject(const QImage& picture);
    long long x(long long micrometres) const { return PdfBuffer::pointHundredths(micrometres); }
    long long y(long long micrometres) const { return m_paperHeight - PdfBuffer::pointHundredths(micrometres); }

    PdfObjectWriter m_objects;
    PdfFonts m_fonts;
    PdfDocumentInfo m_info;
    int m_catalog;
    int m_pageTree;
    int m_resources;
    int m_infoObject;
    std::vector<int> m_pageObjects;
    PdfOutline m_outline;
    QHash<qint64, PageImage> m_images;
    std::shared_ptr<const FontTable> m_fontTable;
    std::vector<TextFont> m_textFonts;
    PdfBuffer m_content;
    ShapedText m_shaped;
    TextState m_text;
    long long m_paperWidth = 0;   // hundredths of a point
    long long m_paperHeight = 0;
    QRgb m_fillColour = 0;
};

}  // namespace r214::report
