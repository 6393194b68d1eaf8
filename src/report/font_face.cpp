/*
 * Measures template texts and supplies the glyph ids and reduced font files a PDF needs, all from
 * the TrueType tables Qt hands over. A template font reaches its faces through facesOf; shape then
 * walks a text character by character, asking a FontFace for ids and advances and turning to a
 * fallback face where one is missing. subset takes the same glyph ids, so measured and embedded
 * glyphs agree. Faces, template fonts, glyph ids, fallbacks and widths are cached without a lock.
 */
#include "report/font_face.h"

#include "data/error.h"
#include "report/fonts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>
#include <map>
#include <memory>

namespace r214::report {

namespace {

constexpr double micrometresPerPoint = 25400.0 / 72.0;

// The tables a PDF viewer needs to draw a TrueType font, plus those that name and measure it.
const char* const embeddedTables[] = {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cvt ",
                                      "fpgm", "prep", "cmap", "OS/2", "post", "name"};

// Reads a signed value: the bytes FF 38 give -200. A missing or short table reads as 0, so a font
// without it still gets a descriptor.
int bigEndian16(const QByteArray& table, int offset) {
    if (offset + 2 > table.size()) return 0;
    return int16_t(uint16_t(uint8_t(table[offset]) << 8 | uint8_t(table[offset + 1])));
}

int32_t bigEndian32(const QByteArray& table, int offset) {
    if (offset + 4 > table.size()) return 0;
    return int32_t(uint32_t(uint8_t(table[offset])) << 24 | uint32_t(uint8_t(table[offset + 1])) << 16 |
                   uint32_t(uint8_t(table[offset + 2])) << 8 | uint32_t(uint8_t(table[offset + 3])));
}

hb_tag_t tagOf(const char* name) { return HB_TAG(name[0], name[1], name[2], name[3]); }

// The size is left out, so one face serves a font at every size.
QString faceKey(const QRawFont& font) {
    return QStringLiteral("%1|%2|%3|%4").arg(font.familyName(), font.styleName()).arg(font.weight()).arg(int(font.style()));
}

// Names in a PDF are tokens: characters that delimit or are not printable become '-'.
QByteArray pdfNameToken(QByteArray name) {
    for (char& c : name)
        if (c <= ' ' || c > '~' || QByteArray("()<>[]{}/%#").contains(c)) c = '-';
    return name;
}

}  // namespace

FontFace& FontFace::of(const QRawFont& font) {
    static std::map<QString, std::unique_ptr<FontFace>> faces;
    const QString key = faceKey(font);
    auto found = faces.find(key);
    if (found == faces.end()) found = faces.emplace(key, std::unique_ptr<FontFace>(new FontFace(font))).first;
    return *found->second;
}

FontFace::FontFace(const QRawFont& font) : m_basicGlyphs(0x10000, -1) {
    // Checked before any HarfBuzz object exists, because the destructor does not run when a
    // constructor throws.
    if (font.fontTable("glyf").isEmpty())
        throw data::Error::file(QStringLiteral("A fonte \"%1\" não tem contornos TrueType e não pode ser incluída no PDF.")
                                    .arg(font.familyName()));
    hb_face_t* builder = hb_face_builder_create();
    QByteArray head, hhea, post, os2;
    for (const char* name : embeddedTables) {
        const QByteArray table = font.fontTable(name);
        if (table.isEmpty()) continue;
        if (qstrcmp(name, "head") == 0) head = table;
        if (qstrcmp(name, "hhea") == 0) hhea = table;
        if (qstrcmp(name, "post") == 0) post = table;
        if (qstrcmp(name, "OS/2") == 0) os2 = table;
        // The blob keeps its own copy of the table's bytes.
        auto* copy = new QByteArray(table);
        // The blob owns the copy and deletes it through the callback once its last reference goes;
        // the builder takes a reference of its own, so the destroy below only gives up this one.
        hb_blob_t* blob = hb_blob_create(copy->constData(), unsigned(copy->size()), HB_MEMORY_MODE_READONLY, copy,
                                         [](void* data) { delete static_cast<QByteArray*>(data); });
        hb_face_builder_add_table(builder, tagOf(name), blob);
        hb_blob_destroy(blob);
    }
    hb_blob_t* file = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    m_face = hb_face_create(file, 0);
    hb_blob_destroy(file);
    // A new HarfBuzz font is scaled to the face's units per em, so the advances read below come
    // out in design units and need no conversion.
    m_font = hb_font_create(m_face);
    m_unitsPerEm = int(hb_face_get_upem(m_face));

    m_advances.resize(hb_face_get_glyph_count(m_face));
    std::vector<hb_codepoint_t> ids(m_advances.size());
    std::vector<hb_position_t> advances(m_advances.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = hb_codepoint_t(i);
    hb_font_get_glyph_h_advances(m_font, unsigned(ids.size()), ids.data(), sizeof(hb_codepoint_t), advances.data(),
                                 sizeof(hb_position_t));
    for (size_t i = 0; i < ids.size(); ++i) m_advances[i] = uint16_t(advances[i]);

    char name[128] = {};
    // Goes in as the buffer's size and comes back as the length written, 0 when the font has no
    // such name; the family name then stands in.
    unsigned length = sizeof name;
    hb_ot_name_get_utf8(m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, name);
    m_postScriptName = pdfNameToken(QByteArray(name, int(length)));
    if (m_postScriptName.isEmpty()) m_postScriptName = pdfNameToken(font.familyName().toLatin1());

    // Integer division drops the fraction towards zero: with 2048 units per em, 1854 becomes 905
    // and -434 becomes -211.
    const auto thousandths = [this](int units) { return units * 1000 / m_unitsPerEm; };
    m_descriptor.bboxLeft = thousandths(bigEndian16(head, 36));
    m_descriptor.bboxBottom = thousandths(bigEndian16(head, 38));
    m_descriptor.bboxRight = thousandths(bigEndian16(head, 40));
    m_descriptor.bboxTop = thousandths(bigEndian16(head, 42));
    m_descriptor.ascent = thousandths(bigEndian16(hhea, 4));
    m_descriptor.descent = thousandths(bigEndian16(hhea, 6));
    // The capital height sits at bytes 88 and 89, which OS/2 tables before version 2 do not reach;
    // the ascent then stands in.
    m_descriptor.capHeight = os2.size() >= 90 ? thousandths(bigEndian16(os2, 88)) : m_descriptor.ascent;
    // The angle is 16.16 fixed point, so -819200 is -12.5 degrees and is kept as -12.
    m_descriptor.italicAngle = bigEndian32(post, 4) / 65536;
    m_descriptor.fixedPitch = bigEndian32(post, 12) != 0;
    m_descriptor.italic = font.style() != QFont::StyleNormal;
}

FontFace::~FontFace() {
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
}

// Remembers misses as well as hits: 0 is stored for a character the face lacks, while -1 in the
// table means not asked yet.
uint16_t FontFace::lookUpGlyph(char32_t character) {
    if (character < 0x10000) {
        int32_t& known = m_basicGlyphs[character];
        if (known < 0) {
            hb_codepoint_t id = 0;
            known = hb_font_get_nominal_glyph(m_font, character, &id) ? int32_t(id) : 0;
        }
        return uint16_t(known);
    }
    auto found = m_otherGlyphs.find(character);
    if (found == m_otherGlyphs.end()) {
        hb_codepoint_t id = 0;
        if (!hb_font_get_nominal_glyph(m_font, character, &id)) id = 0;
        found = m_otherGlyphs.insert(character, uint16_t(id));
    }
    return *found;
}

// Lays out the single character with Qt and takes the face Qt picked. The answer is kept by
// character alone, null included, so the font matters only on the first request.
FontFace* FontFace::fallbackFor(char32_t character, const QFont& font) {
    auto found = m_fallbacks.find(character);
    if (found != m_fallbacks.end()) return *found;
    FontFace* fallback = nullptr;
    // Qt's text layout resolves the fallback through the system's font configuration, the face
    // the screen and the printer draw that character with.
    QTextLayout layout(QString::fromUcs4(&character, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        // FontFace::of throws for a font without glyf outlines, so such a font is passed over;
        // when no run qualifies the answer stays null.
        if (raw.isValid() && raw.supportsCharacter(uint(character)) && !raw.fontTable("glyf").isEmpty()) {
            FontFace& face = FontFace::of(raw);
            if (&face != this && face.glyph(character) != 0) fallback = &face;
            break;
        }
    }
    m_fallbacks.insert(character, fallback);
    return fallback;
}

QByteArray FontFace::subset(const std::vector<uint16_t>& glyphs) const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) throw data::Error::file(QStringLiteral("Memória insuficiente para incluir as fontes no PDF."));
    hb_set_t* kept = hb_subset_input_glyph_set(input);
    for (uint16_t glyph : glyphs) hb_set_add(kept, glyph);
    // The content streams name glyphs by their ids in the installed font.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subsetFace = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!subsetFace)
        throw data::Error::file(QStringLiteral("Não foi possível reduzir a fonte %1 para o PDF.")
                                    .arg(QString::fromLatin1(m_postScriptName)));
    hb_blob_t* blob = hb_face_reference_blob(subsetFace);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    QByteArray file(data, int(length));
    hb_blob_destroy(blob);
    hb_face_destroy(subsetFace);
    return file;
}

// m_font is declared before m_primary and so is ready when the face is looked up. Its pixel size
// is in micrometres (10 points give 3528), which puts the ascent and descent in micrometres too.
FontSpecFaces::FontSpecFaces(const FontSpec& style)
    : m_font(drawingFont(style)), m_primary(&FontFace::of(QRawFont::fromFont(m_font))), m_pointSize(style.pointSize) {
    const QFontMetricsF metrics(m_font);
    m_ascent = metrics.ascent();
    m_descent = metrics.descent();
}

void FontSpecFaces::shape(const QString& text, ShapedText& out) {
    out.glyphs.clear();
    double units = 0;
    const double primaryScale = 1.0 / m_primary->unitsPerEm();
    // Fallback faces may have other units per em, so their advances are summed in ems, apart from
    // the primary's units.
    double otherEms = 0;
    const QChar* characters = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t character = characters[i].unicode();
        if (characters[i].isHighSurrogate() && i + 1 < size && characters[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(characters[i], characters[i + 1]);
            ++i;
        }
        uint16_t glyph = m_primary->glyph(character);
        if (glyph != 0) {
            units += m_primary->advance(glyph);
            out.glyphs.push_back({m_primary, glyph, character});
            continue;
        }
        if (FontFace* fallback = m_primary->fallbackFor(character, m_font)) {
            glyph = fallback->glyph(character);
            otherEms += double(fallback->advance(glyph)) / fallback->unitsPerEm();
            out.glyphs.push_back({fallback, glyph, character});
            continue;
        }
        units += m_primary->advance(0);
        out.glyphs.push_back({m_primary, 0, character});
    }
    // For example, 3072 primary units at 2048 per em are 1.5 ems; with 0.5 em of fallback glyphs,
    // at 10 points, the width is about 7056 micrometres.
    out.width = (units * primaryScale + otherEms) * m_pointSize * micrometresPerPoint;
}

double FontSpecFaces::width(const QString& text) {
    // The slot comes from the storage address without its low four bits: 0x1230 gives 291, and 291
    // modulo 64 is slot 35. Texts that share a slot replace one another, which costs only a new
    // measurement.
    KnownWidth& known = m_widths[(reinterpret_cast<std::uintptr_t>(text.constData()) >> 4) % m_widths.size()];
    if (known.text.constData() != text.constData() || known.text.size() != text.size()) {
        shape(text, m_shaped);
        known = {text, m_shaped.width};
    }
    return known.width;
}

FontSpecFaces& facesOf(const FontSpec& style) {
    // A report uses a handful of fonts: a scan beats building a key for every text.
    static std::vector<std::pair<FontSpec, std::unique_ptr<FontSpecFaces>>> known;
    for (auto& [knownStyle, faces] : known)
        if (knownStyle.pointSize == style.pointSize && knownStyle.bold == style.bold &&
            knownStyle.italic == style.italic && knownStyle.sameFamily(style))
            return *faces;
    // Holding the faces by pointer keeps references already handed out valid when the vector
    // grows.
    known.emplace_back(style, std::make_unique<FontSpecFaces>(style));
    return *known.back().second;
}

}  // namespace r214::report
