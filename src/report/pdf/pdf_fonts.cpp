/*
 * Collects which glyphs of which faces the pages draw, then writes each face as a group of linked
 * PDF objects. Every face gets one entry whose object number is reserved on first use, so page
 * resources can refer to a font before it is written. The subset, widths and character map all
 * come from the glyphs marked as used, so writeFonts has to come after the last glyph is recorded.
 */
#include "report/pdf/pdf_fonts.h"

#include "report/pdf/pdf_object_writer.h"

#include <QCryptographicHash>

namespace r214::report {

namespace {

// Six capital letters that mark a subset in the font's name, derived from the glyphs kept, so
// the same document gives the same bytes.
QByteArray subsetTag(const QByteArray& name, const std::vector<uint16_t>& glyphs) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(name);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(glyphs.data()), qsizetype(glyphs.size() * sizeof(uint16_t))));
    const QByteArray digest = hash.result();
    QByteArray tag(6, 'A');
    // Byte 30 leaves remainder 4 and gives 'E'. The unsigned cast matters where char is signed: a
    // negative remainder would land before 'A'.
    for (int i = 0; i < 6; ++i) tag[i] = char('A' + uint8_t(digest[i]) % 26);
    return tag;
}

// Characters above U+FFFF take a surrogate pair: U+1F600 becomes D83DDE00.
void appendUtf16(PdfBuffer& out, char32_t character) {
    if (character < 0x10000) {
        out.hexGlyph(uint16_t(character));
    } else {
        out.hexGlyph(QChar::highSurrogate(character));
        out.hexGlyph(QChar::lowSurrogate(character));
    }
}

// Widths in thousandths of an em to two decimals: the advances the layout measured with.
void appendWidth(PdfBuffer& out, int advance, int unitsPerEm) {
    // The factor is 1000 for the em and 100 for hundredths: an advance of 1139 at 2048 units per
    // em gives 55615, written "556.15". The product is taken as long long because a 32-bit int
    // would overflow from an advance of 21475.
    out.hundredths((long long)advance * 100000 / unitsPerEm);
}

}  // namespace

// Finds the face's entry, trying the last one used first, or adds one. Faces are told apart by
// address and kept as pointers, so each must live until writeFonts is done. Adding a face can move
// the entries, so a reference returned here, or by resourceName, holds only until the next new
// face.
PdfFonts::DocumentFont& PdfFonts::entry(FontFace& face) {
    if (m_last < m_fonts.size() && m_fonts[m_last].face == &face) return m_fonts[m_last];
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].face == &face) return m_fonts[m_last = i];
    const size_t count = size_t(face.glyphCount());
    m_fonts.push_back({&face, "F" + QByteArray::number(qsizetype(m_fonts.size() + 1)), m_objects.reserve(),
                       std::vector<char32_t>(count, 0), std::vector<std::uint8_t>(count, 0)});
    m_last = m_fonts.size() - 1;
    return m_fonts.back();
}

const QByteArray& PdfFonts::resourceName(FontFace& face) { return entry(face).resource; }

void PdfFonts::record(FontFace& face, uint16_t glyph, char32_t character) {
    DocumentFont& font = entry(face);
    // A glyph id beyond the face's count is ignored. A glyph already marked keeps its first
    // character, even when it is drawn again for another one.
    if (glyph >= font.used.size() || font.used[glyph]) return;
    font.used[glyph] = 1;
    font.characters[glyph] = character;
}

void PdfFonts::writeResources(PdfBuffer& out) const {
    for (const DocumentFont& font : m_fonts) out << '/' << font.resource << ' ' << font.object << " 0 R ";
}

void PdfFonts::writeFonts() {
    for (const DocumentFont& font : m_fonts) writeFont(font);
}

void PdfFonts::writeFont(const DocumentFont& font) {
    FontFace& face = *font.face;
    std::vector<uint16_t> glyphs;
    // Scanning by index leaves the ids in ascending order, which the runs of widths below depend
    // on.
    for (size_t glyph = 0; glyph < font.used.size(); ++glyph)
        if (font.used[glyph]) glyphs.push_back(uint16_t(glyph));
    const QByteArray name = subsetTag(face.postScriptName(), glyphs) + '+' + face.postScriptName();
    // These objects name one another by number, so the numbers are reserved before any of them is
    // written.
    const int descendant = m_objects.reserve();
    const int descriptor = m_objects.reserve();
    const int file = m_objects.reserve();
    const int toUnicode = m_objects.reserve();

    PdfBuffer out;
    out << "<</Type /Font /Subtype /Type0 /BaseFont /" << name << " /Encoding /Identity-H /DescendantFonts [" << descendant
        << " 0 R] /ToUnicode " << toUnicode << " 0 R>>";
    m_objects.add(font.object, std::move(out.bytes()));

    // The bytes were moved out above; clear() brings the string back to a known empty state before
    // it is reused.
    out.clear();
    out << "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" << name
        << " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor " << descriptor
        << " 0 R /CIDToGIDMap /Identity /DW ";
    // /DW is the width a reader takes for glyphs that /W does not list; here it is glyph 0's
    // advance.
    appendWidth(out, face.advance(0), face.unitsPerEm());
    out << " /W [";
    // Consecutive ids share one bracket: glyphs 5, 6, 7 and 20 become "5 [a b c] 20 [d]", with the
    // letters standing for widths.
    for (size_t i = 0; i < glyphs.size();) {
        size_t end = i + 1;
        while (end < glyphs.size() && glyphs[end] == glyphs[end - 1] + 1) ++end;
        out << int(glyphs[i]) << " [";
        for (size_t j = i; j < end; ++j) {
            if (j > i) out << ' ';
            appendWidth(out, face.advance(glyphs[j]), face.unitsPerEm());
        }
        out << "] ";
        i = end;
    }
    out << "]>>";
    m_objects.add(descendant, std::move(out.bytes()));

    const FontFace::Descriptor& d = face.descriptor();
    // Flag bits of the PDF descriptor: 1 for fixed pitch, 32 for nonsymbolic, 64 for italic. A
    // fixed-pitch italic face gets 97.
    const int flags = (d.fixedPitch ? 1 : 0) | 32 | (d.italic ? 64 : 0);
    out.clear();
    out << "<</Type /FontDescriptor /FontName /" << name << " /Flags " << flags << " /FontBBox [" << d.bboxLeft << ' '
        << d.bboxBottom << ' ' << d.bboxRight << ' ' << d.bboxTop << "] /ItalicAngle " << d.italicAngle << " /Ascent "
        << d.ascent << " /Descent " << d.descent << " /CapHeight " << d.capHeight << " /StemV 80 /FontFile2 " << file
        << " 0 R>>";
    m_objects.add(descriptor, std::move(out.bytes()));

    // The codes in the pages are glyph ids and /CIDToGIDMap is /Identity, so the subset has to
    // keep the face's own glyph numbers.
    const QByteArray subset = face.subset(glyphs);
    out.clear();
    // /Length1 is the font program's length before any compression of the stream.
    out << "<</Length1 " << int(subset.size()) << ">>";
    m_objects.addStream(file, std::move(out.bytes()), std::string(subset.constData(), size_t(subset.size())));

    PdfBuffer map;
    map << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<uint16_t> mapped;
    // A glyph recorded with character 0 is embedded like the others but gets no entry in the map.
    for (uint16_t glyph : glyphs)
        if (font.characters[glyph] != 0) mapped.push_back(glyph);
    // A CMap section holds at most 100 entries.
    for (size_t i = 0; i < mapped.size(); i += 100) {
        // 250 mapped glyphs make sections of 100, 100 and 50.
        const size_t end = std::min(mapped.size(), i + 100);
        map << int(end - i) << " beginbfchar\n";
        for (size_t j = i; j < end; ++j) {
            map << '<';
            map.hexGlyph(mapped[j]);
            map << "> <";
            appendUtf16(map, font.characters[mapped[j]]);
            map << ">\n";
        }
        map << "endbfchar\n";
    }
    map << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    m_objects.addStream(toUnicode, "<<>>", std::move(map.bytes()));
}

}  // namespace r214::report
