/*
 * Appends numbers, colour components, glyph ids and text strings to one growing byte string,
 * making the digits from integers without a locale or format string. Calls only add at the end and
 * return the buffer, so a chain of them writes its parts in order.
 */
#include "report/pdf/pdf_buffer.h"

#include <QString>
#include <algorithm>

namespace r214::report {

PdfBuffer& PdfBuffer::operator<<(long long value) {
    char digits[24];
    int count = 0;
    // Negating as unsigned stays defined for the smallest long long, where -value would overflow.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) m_bytes.push_back('-');
    while (count) m_bytes.push_back(digits[--count]);
    return *this;
}

// Written from the last digit back into a buffer of its own and appended at once: every text
// and every rule of every page has two of these numbers and more.
PdfBuffer& PdfBuffer::hundredths(long long value) {
    char text[32];
    char* const end = text + sizeof text;
    char* first = end;
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const int fraction = int(magnitude % 100);
    magnitude /= 100;
    // 1250 leaves fraction 50, whose last zero is dropped: "12.5". 1205 gives "12.05", and 1200
    // gives "12" without a point.
    if (fraction) {
        if (fraction % 10) *--first = char('0' + fraction % 10);
        *--first = char('0' + fraction / 10);
        *--first = '.';
    }
    // Runs at least once, so 50 becomes "0.5" and 0 becomes "0".
    do {
        *--first = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--first = '-';
    m_bytes.append(first, size_t(end - first));
    return *this;
}

PdfBuffer& PdfBuffer::colourComponent(int value) {
    if (value <= 0) return *this << '0';
    if (value >= 255) return *this << '1';
    // Adding 127 rounds to the nearest thousandth: 128 gives 128127 / 255 = 502, written ".502",
    // and 51 gives 200, cut to ".2". With 0 and 255 handled above, the largest result is 996, so
    // three digits are enough.
    const int thousandths = (value * 1000 + 127) / 255;
    m_bytes.push_back('.');
    m_bytes.push_back(char('0' + thousandths / 100));
    if (thousandths % 100) {
        m_bytes.push_back(char('0' + thousandths / 10 % 10));
        if (thousandths % 10) m_bytes.push_back(char('0' + thousandths % 10));
    }
    return *this;
}

PdfBuffer& PdfBuffer::hexGlyph(uint16_t glyph) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[glyph >> 12], digits[glyph >> 8 & 15], digits[glyph >> 4 & 15], digits[glyph & 15]};
    m_bytes.append(hex, 4);
    return *this;
}

// Empty text passes the ASCII test and comes out as "()".
PdfBuffer& PdfBuffer::textString(const QString& text) {
    // Plain ASCII reads the same in PDFDocEncoding and stays readable in the file.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; })) {
        m_bytes.push_back('(');
        for (QChar c : text) {
            // An unescaped parenthesis could end the string early, and a lone backslash would
            // start an escape.
            if (c == u'(' || c == u')' || c == u'\\') m_bytes.push_back('\\');
            m_bytes.push_back(char(c.unicode()));
        }
        m_bytes.push_back(')');
        return *this;
    }
    m_bytes.append("<FEFF");
    // Goes by UTF-16 code units, so a character beyond U+FFFF is written as its two surrogates.
    for (QChar c : text) hexGlyph(c.unicode());
    m_bytes.push_back('>');
    return *this;
}

}  // namespace r214::report
