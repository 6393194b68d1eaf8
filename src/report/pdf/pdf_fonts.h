#pragma once

#include "report/font_face.h"
#include "report/pdf/pdf_buffer.h"

#include <QByteArray>
#include <vector>

namespace r214::report {

class PdfObjectWriter;

// The fonts of one PDF document: each face used becomes a CID-keyed TrueType font (Type0,
// Identity-H, glyph ids as character codes) with a ToUnicode map, subset to the glyphs the
// pages drew and embedded when the document closes.
class PdfFonts {
public:
    explicit PdfFonts(PdfObjectWriter& objects) : m_objects(objects) {}

    // The resource name ("F1", ...) of a face, given an object number on first use.
    const QByteArray& resourceName(FontFace& face);
    // Records a glyph as drawn for the character it stands for.
    void use(FontFace& face, uint16_t glyph, char32_t character);

    // The font entries of the page resources: "/F1 12 0 R ...".
    void writeResources(PdfBuffer& out) const;
    // Writes every used font's objects.
    void writeFonts();

private:
    struct DocumentFont {
        FontFace* face;
        QByteArray resource;
        int object;
        std::vector<char32_t> characters;  // by glyph; 0 for glyphs drawn for no known character
        std::vector<bool> used;
    };

    DocumentFont& entry(FontFace& face);
    void writeFont(const DocumentFont& font);

    PdfObjectWriter& m_objects;
    std::vector<DocumentFont> m_fonts;
    size_t m_last = 0;  // consecutive glyphs mostly share a face
};

}  // namespace r214::report
