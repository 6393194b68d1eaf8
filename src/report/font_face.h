#pragma once

#include "report/report_model.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <vector>

struct hb_face_t;
struct hb_font_t;

namespace r214::report {

// One installed TrueType face as the PDF device and the layout both see it: glyph ids from its
// character map and advances from its horizontal metrics, in design units. Faces live as long as
// the process and are made on the GUI thread only.
class FontFace {
public:
    // The face Qt draws with for that font; throws when Qt found no scalable outline font.
    static FontFace& of(const QRawFont& font);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The glyph for a character, 0 when the face has none. Inline for a character already
    // looked up, as nearly every one of a listing is.
    uint16_t glyph(char32_t character) {
        if (character < m_basicGlyphs.size() && m_basicGlyphs[character] >= 0) return uint16_t(m_basicGlyphs[character]);
        return lookUpGlyph(character);
    }
    int advance(uint16_t glyph) const { return glyph < m_advances.size() ? m_advances[glyph] : 0; }
    int unitsPerEm() const { return m_unitsPerEm; }
    int glyphCount() const { return int(m_advances.size()); }
    // The face that draws a character this one lacks, as Qt's font fallback picks it for the
    // given font; null when no installed face has it.
    FontFace* fallbackFor(char32_t character, const QFont& font);

    const QByteArray& postScriptName() const { return m_postScriptName; }
    // Font-wide figures for the PDF font descriptor, in thousandths of an em.
    struct Descriptor {
        int ascent, descent, capHeight, italicAngle, bboxLeft, bboxBottom, bboxRight, bboxTop;
        bool fixedPitch, italic;
    };
    const Descriptor& descriptor() const { return m_descriptor; }

    // A font file with only the given glyphs drawn, glyph ids unchanged; throws when HarfBuzz
    // cannot subset the face.
    QByteArray subset(const std::vector<uint16_t>& glyphs) const;

private:
    explicit FontFace(const QRawFont& font);
    uint16_t lookUpGlyph(char32_t character);

    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    int m_unitsPerEm = 1000;
    std::vector<uint16_t> m_advances;
    std::vector<int32_t> m_basicGlyphs;  // Basic Multilingual Plane: -1 until looked up
    QHash<char32_t, uint16_t> m_otherGlyphs;
    QHash<char32_t, FontFace*> m_fallbacks;
    QByteArray m_postScriptName;
    Descriptor m_descriptor{};
};

// A text as glyphs of one or more faces (runs of the fallback faces where the font lacks a
// character), with no kerning and no ligatures, as the layout measures it.
struct ShapedGlyph {
    FontFace* face;
    uint16_t glyph;
    char32_t character;
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    double width = 0;  // micrometres
};

// The faces one font of the template draws with, found once.
class FontSpecFaces {
public:
    explicit FontSpecFaces(const FontSpec& style);
    // Shapes a text into reused storage.
    void shape(const QString& text, ShapedText& out);
    // The width of a text as shaped, in micrometres. A listing measures the same descriptions on
    // every row, each one text shared from row to row: the widths of recent texts are kept by
    // the text's storage, which the kept copy holds so that no other text takes its place.
    double width(const QString& text);
    FontFace& primary() const { return *m_primary; }
    double pointSize() const { return m_pointSize; }
    // The baseline's distance from the top and bottom of a line, in micrometres, as Qt places
    // it when it draws the text in a box.
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }

private:
    QFont m_font;
    FontFace* m_primary;
    double m_pointSize;
    double m_ascent;
    double m_descent;
    struct KnownWidth {
        QString text;
        double width = 0;
    };
    std::array<KnownWidth, 64> m_widths;
    ShapedText m_shaped;
};

// The faces of a template font, made once for the process (GUI thread only).
FontSpecFaces& facesOf(const FontSpec& style);

}  // namespace r214::report
