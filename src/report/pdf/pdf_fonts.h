#pragma once

#include "report/font_face.h"
#include "report/pdf/pdf_buffer.h"

#include <QByteArray>
#include <cstdint>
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
    // Records a glyph as drawn for the character it stands for. Every glyph of every page passes
    // here, nearly always one of the last face already recorded: that answer is inline.
    void use(FontFace& face, uint16_t glyph, char32_t character) {
        if (m_last < m_fonts.size()) {
            const DocumentFont& last = m_fonts[m_last];
            if (last.face == &face && glyph < last.used.size() && last.used[glyph]) return;
        }
        record(face, glyph, character);
    }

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
        std::vector<std::uint8_t> used;    // by glyph
    };

    void record(FontFace& face, uint16_t glyph, char32_t character);
    DocumentFont& entry(FontFace& face);
    void writeFont(const DocumentFont& font);

    PdfObjectWriter& m_objects;
    std::vector<DocumentFont> m_fonts;
    size_t m_last = 0;  // consecutive glyphs mostly share a face
};

}  // namespace r214::report
