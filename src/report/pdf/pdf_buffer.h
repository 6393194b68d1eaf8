#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <string_view>

namespace r214::report {

// Bytes of a PDF being built, with the number formats PDF content needs written by integer
// arithmetic: formatting numbers through the C library was a third of the writer's time.
class PdfBuffer {
public:
    void clear() { m_bytes.clear(); }
    size_t size() const { return m_bytes.size(); }
    const std::string& bytes() const { return m_bytes; }
    std::string& bytes() { return m_bytes; }

    PdfBuffer& operator<<(std::string_view text) {
        m_bytes.append(text);
        return *this;
    }
    PdfBuffer& operator<<(const char* text) { return *this << std::string_view(text); }
    PdfBuffer& operator<<(char c) {
        m_bytes.push_back(c);
        return *this;
    }
    PdfBuffer& operator<<(const QByteArray& bytes) {
        m_bytes.append(bytes.constData(), size_t(bytes.size()));
        return *this;
    }
    PdfBuffer& operator<<(long long value);
    PdfBuffer& operator<<(int value) { return *this << static_cast<long long>(value); }

    // A 16-bit glyph id as two bytes of a literal string, high byte first: half the bytes of its
    // hexadecimal form, and so half the work for the compressor. The three bytes the string's
    // syntax gives a meaning are escaped, and so is a carriage return, which a reader would take
    // for a line feed.
    PdfBuffer& literalGlyph(uint16_t glyph) {
        literalByte(char(glyph >> 8));
        literalByte(char(glyph & 0xFF));
        return *this;
    }

    // A number given in hundredths, written with no more decimals than it needs ("12.5", "-3").
    PdfBuffer& hundredths(long long value);
    // A length in micrometres written in points, to the hundredth of a point.
    PdfBuffer& points(long long micrometres) { return hundredths(pointHundredths(micrometres)); }
    // A colour component 0..255 as a fraction to three decimals.
    PdfBuffer& colourComponent(int value);
    // A 16-bit glyph id as four hexadecimal digits (the fonts' character maps).
    PdfBuffer& hexGlyph(uint16_t glyph);
    // Text as a PDF text string: printable ASCII as a literal string, anything else UTF-16BE with
    // its byte-order mark, in hexadecimal.
    PdfBuffer& textString(const QString& text);

    static long long pointHundredths(long long micrometres) {
        // 1 pt = 25400 / 72 um; rounded half away from zero.
        const long long scaled = micrometres * 72 * 100;
        return scaled >= 0 ? (scaled + 12700) / 25400 : -((-scaled + 12700) / 25400);
    }

private:
    void literalByte(char byte) {
        switch (byte) {
        case '(':
        case ')':
        case '\\':
            m_bytes.push_back('\\');
            m_bytes.push_back(byte);
            break;
        case '\r': m_bytes.append("\\r", 2); break;
        default: m_bytes.push_back(byte);
        }
    }

    std::string m_bytes;
};

}  // namespace r214::report
