#include "report/compact_page.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace r214::report {

namespace {

// Numbers go seven bits a byte, the high bit saying that another byte follows; signed ones are
// folded first (0, -1, 1, -2, ...) so that small steps either way take one byte.
class Packer {
public:
    explicit Packer(size_t expected) { m_bytes.reserve(expected); }

    void count(quint64 value) {
        for (; value >= 0x80; value >>= 7) m_bytes.push_back(std::uint8_t(value | 0x80));
        m_bytes.push_back(std::uint8_t(value));
    }
    void number(qint64 value) { count((quint64(value) << 1) ^ quint64(value >> 63)); }
    void raw(const void* data, size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    void byte(std::uint8_t value) { m_bytes.push_back(value); }

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads what a Packer wrote, in the same order.
class Unpacker {
public:
    explicit Unpacker(const std::uint8_t* at) : m_at(at) {}

    quint64 count() {
        quint64 value = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t byte = *m_at++;
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return value;
        }
    }
    qint64 number() {
        const quint64 folded = count();
        return qint64(folded >> 1) ^ -qint64(folded & 1);
    }
    void raw(void* data, size_t size) {
        std::memcpy(data, m_at, size);
        m_at += size;
    }
    const std::uint8_t* take(size_t size) {
        const std::uint8_t* at = m_at;
        m_at += size;
        return at;
    }

private:
    const std::uint8_t* m_at;
};

// What the texts of a page share, row after row: all of the box but its top, font and alignment.
struct TextStyle {
    qint64 left;
    qint64 width;   // right - left
    qint64 height;  // bottom - top
    int font;
    int alignment;

    bool operator==(const TextStyle&) const = default;
};

TextStyle styleOf(const TextItem& text) {
    return {text.box.left(), qint64(text.box.right()) - text.box.left(), qint64(text.box.bottom()) - text.box.top(),
            text.font, text.alignment};
}

struct Pen {
    quint32 weightBits;  // compared as bits, so that any weight finds its own pen again
    QRgb colour;

    bool operator==(const Pen&) const = default;
};

Pen penOf(const LineItem& line) { return {std::bit_cast<quint32>(line.weightPoints), line.colour}; }

// Finds value in the table, adding it when new; the index written tells which, the table's
// size meaning "a new one follows".
template <typename T>
size_t lookUp(std::vector<T>& table, const T& value, bool& added) {
    const auto found = std::find(table.begin(), table.end(), value);
    added = found == table.end();
    if (added) table.push_back(value);
    return size_t((added ? table.end() - 1 : found) - table.begin());
}

bool allLatin1(const std::vector<TextItem>& texts) {
    for (const TextItem& text : texts)
        for (QChar c : text.text)
            if (c.unicode() > 0xff) return false;
    return true;
}

void packTexts(const std::vector<TextItem>& texts, Packer& out) {
    const bool latin1 = allLatin1(texts);
    out.count(texts.size());
    out.byte(latin1 ? 1 : 2);
    std::vector<TextStyle> styles;
    qint64 top = 0;
    for (const TextItem& text : texts) {
        const TextStyle style = styleOf(text);
        bool added = false;
        out.count(lookUp(styles, style, added));
        if (added) {
            out.number(style.left);
            out.number(style.width);
            out.number(style.height);
            out.number(style.font);
            out.number(style.alignment);
        }
        out.number(text.box.top() - top);
        top = text.box.top();
        out.count(quint64(text.text.size()));
        if (latin1) {
            for (QChar c : text.text) out.byte(std::uint8_t(c.unicode()));
        } else {
            out.raw(text.text.utf16(), size_t(text.text.size()) * sizeof(char16_t));
        }
    }
}

void unpackTexts(Unpacker& in, std::vector<TextItem>& texts) {
    const size_t count = in.count();
    const bool latin1 = in.take(1)[0] == 1;
    texts.reserve(count);
    std::vector<TextStyle> styles;
    qint64 top = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t index = in.count();
        if (index == styles.size()) {
            TextStyle style{};
            style.left = in.number();
            style.width = in.number();
            style.height = in.number();
            style.font = int(in.number());
            style.alignment = int(in.number());
            styles.push_back(style);
        }
        const TextStyle& style = styles[index];
        top += in.number();
        const QRect box(QPoint(int(style.left), int(top)), QPoint(int(style.left + style.width), int(top + style.height)));
        const auto length = qsizetype(in.count());
        QString text;
        if (latin1) {
            text = QString::fromLatin1(reinterpret_cast<const char*>(in.take(size_t(length))), length);
        } else {
            text.resize(length);
            in.raw(text.data(), size_t(length) * sizeof(char16_t));
        }
        texts.push_back({box, style.font, style.alignment, std::move(text)});
    }
}

// A rule stands for another moved by a step when it has the same pen and length.
bool movedBy(const LineItem& line, const LineItem& from, qint64 dx, qint64 dy) {
    return penOf(line) == penOf(from) && line.line.x1() == from.line.x1() + dx && line.line.y1() == from.line.y1() + dy &&
           line.line.x2() == from.line.x2() + dx && line.line.y2() == from.line.y2() + dy;
}

// The rules of one band repeat down the page, each row's a step below the last: from rule i on,
// how many rules are each the rule `back` places before, moved by the same step.
struct Repetition {
    size_t back = 0;
    size_t count = 0;
    qint64 dx = 0;
    qint64 dy = 0;
};

constexpr size_t longestBand = 128;  // rules of one band that a repetition looks back over

Repetition longestRepetition(const std::vector<LineItem>& lines, size_t i) {
    Repetition best;
    for (size_t back = 1; back <= std::min(i, longestBand); ++back) {
        const LineItem& from = lines[i - back];
        const qint64 dx = qint64(lines[i].line.x1()) - from.line.x1();
        const qint64 dy = qint64(lines[i].line.y1()) - from.line.y1();
        size_t count = 0;
        while (i + count < lines.size() && movedBy(lines[i + count], lines[i + count - back], dx, dy)) ++count;
        if (count > best.count) best = {back, count, dx, dy};
    }
    return best;
}

void packLines(const std::vector<LineItem>& lines, Packer& out) {
    out.count(lines.size());
    std::vector<Pen> pens;
    QPoint previous;
    for (size_t i = 0; i < lines.size();) {
        // A repetition is written as the distance back, the count and the step; 0 back means one
        // rule of its own follows.
        if (const Repetition repetition = longestRepetition(lines, i); repetition.count >= 2) {
            out.count(repetition.back);
            out.count(repetition.count);
            out.number(repetition.dx);
            out.number(repetition.dy);
            i += repetition.count;
        } else {
            const LineItem& line = lines[i];
            out.count(0);
            bool added = false;
            out.count(lookUp(pens, penOf(line), added));
            if (added) {
                out.raw(&line.weightPoints, sizeof line.weightPoints);
                out.raw(&line.colour, sizeof line.colour);
            }
            out.number(qint64(line.line.x1()) - previous.x());
            out.number(qint64(line.line.y1()) - previous.y());
            out.number(qint64(line.line.x2()) - line.line.x1());
            out.number(qint64(line.line.y2()) - line.line.y1());
            ++i;
        }
        previous = lines[i - 1].line.p1();
    }
}

void unpackLines(Unpacker& in, std::vector<LineItem>& lines) {
    const size_t count = in.count();
    lines.reserve(count);
    std::vector<LineItem> pens;  // a rule of each pen, for its weight and colour
    QPoint previous;
    while (lines.size() < count) {
        if (const size_t back = in.count(); back > 0) {
            const size_t repeated = in.count();
            const qint64 dx = in.number();
            const qint64 dy = in.number();
            for (size_t i = 0; i < repeated; ++i) {
                const LineItem& from = lines[lines.size() - back];
                const QLine line(int(from.line.x1() + dx), int(from.line.y1() + dy), int(from.line.x2() + dx),
                                 int(from.line.y2() + dy));
                lines.push_back({line, from.weightPoints, from.colour});
            }
        } else {
            const size_t pen = in.count();
            if (pen == pens.size()) {
                LineItem style{};
                in.raw(&style.weightPoints, sizeof style.weightPoints);
                in.raw(&style.colour, sizeof style.colour);
                pens.push_back(style);
            }
            const int x1 = int(previous.x() + in.number());
            const int y1 = int(previous.y() + in.number());
            const int x2 = int(x1 + in.number());
            const int y2 = int(y1 + in.number());
            lines.push_back({QLine(x1, y1, x2, y2), pens[pen].weightPoints, pens[pen].colour});
        }
        previous = lines.back().line.p1();
    }
}

}  // namespace

CompactPage::CompactPage(const Page& page)
    : m_number(page.number), m_paper(page.paper), m_fonts(page.fonts), m_rects(page.rects), m_images(page.images),
      m_bookmarks(page.bookmarks) {
    // About what a listing's page takes: a few bytes of box and a handful of characters a text.
    Packer packer(page.texts.size() * 16 + page.lines.size() * 2 + 16);
    packTexts(page.texts, packer);
    packLines(page.lines, packer);
    // Assigned, not moved: the copy takes no more memory than the bytes written.
    m_packed.assign(packer.bytes().begin(), packer.bytes().end());
}

Page CompactPage::expand() const {
    Page page{m_number, m_paper, m_fonts, m_rects, m_images, {}, {}, m_bookmarks};
    Unpacker in(m_packed.data());
    unpackTexts(in, page.texts);
    unpackLines(in, page.lines);
    return page;
}

}  // namespace r214::report
