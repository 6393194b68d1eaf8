#include "session/bitmap_decoder.h"

#include <array>
#include <bit>
#include <cstdint>

namespace r214::session {

namespace {

constexpr qsizetype largestFileBytes = 16 * 1024 * 1024;
constexpr qint64 largestSide = 8000;
constexpr qsizetype fileHeaderBytes = 14;

enum Compression : quint32 { Rgb = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3, AlphaBitFields = 6 };

// A file this decoder cannot read; it never leaves decodeBitmap.
struct Unreadable {};

// Little-endian values at offsets of the file; reading past its end makes it unreadable.
class FileBytes {
public:
    explicit FileBytes(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(bytes.size()) {}

    qsizetype size() const { return m_size; }
    // The first of length bytes at an offset, all of them inside the file.
    const uchar* at(qint64 offset, qint64 length) const {
        if (offset < 0 || length < 0 || offset > m_size || length > m_size - offset) throw Unreadable();
        return m_data + offset;
    }
    quint8 u8(qint64 offset) const { return *at(offset, 1); }
    quint16 u16(qint64 offset) const {
        const uchar* p = at(offset, 2);
        return quint16(p[0] | p[1] << 8);
    }
    quint32 u32(qint64 offset) const {
        const uchar* p = at(offset, 4);
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }

private:
    const uchar* m_data;
    qsizetype m_size;
};

// One colour channel of a 16 or 32-bit pixel, scaled to 0..255 whatever its number of bits.
class Channel {
public:
    Channel() = default;
    explicit Channel(quint32 mask) : m_mask(mask), m_shift(mask ? std::countr_zero(mask) : 0), m_largest(mask >> m_shift) {}

    bool present() const { return m_mask != 0; }
    int of(quint32 pixel) const {
        if (!m_largest) return 0;
        return int(quint64((pixel & m_mask) >> m_shift) * 255 / m_largest);
    }

private:
    quint32 m_mask = 0;
    int m_shift = 0;
    quint32 m_largest = 0;
};

struct Header {
    quint32 size = 0;  // of the header, which tells its kind
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    quint32 compression = Rgb;
    quint32 coloursUsed = 0;
    int paletteEntryBytes = 4;
    qint64 paletteOffset = 0;  // the palette, or for a 40-byte header the colour masks, follow it
    std::array<quint32, 4> masks{};  // red, green, blue, alpha, when the header carries them
};

Header readHeader(const FileBytes& file) {
    Header header;
    const quint32 size = header.size = file.u32(fileHeaderBytes);
    constexpr qint64 at = fileHeaderBytes;
    int planes = 0;
    if (size == 12) {
        header.width = file.u16(at + 4);
        header.height = file.u16(at + 6);
        planes = file.u16(at + 8);
        header.bitsPerPixel = file.u16(at + 10);
        header.paletteEntryBytes = 3;
    } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
        header.width = qint32(file.u32(at + 4));
        header.height = qint32(file.u32(at + 8));
        planes = file.u16(at + 12);
        header.bitsPerPixel = file.u16(at + 14);
        header.compression = file.u32(at + 16);
        header.coloursUsed = file.u32(at + 32);
        const int masksInHeader = size == 40 ? 0 : size == 52 ? 3 : 4;
        for (int i = 0; i < masksInHeader; ++i) header.masks[size_t(i)] = file.u32(at + 40 + 4 * i);
    } else {
        throw Unreadable();
    }
    header.paletteOffset = at + size;
    if (header.height < 0) {
        header.topDown = true;
        header.height = -header.height;
    }
    if (planes != 1 || header.width <= 0 || header.height <= 0 || header.width > largestSide || header.height > largestSide)
        throw Unreadable();
    return header;
}

// The masks a pixel of 16 or 32 bits is read with: from the file for bit fields, the standard
// ones otherwise (5 bits a colour in 16, 8 in 32, and no alpha).
std::array<Channel, 4> channelsOf(const FileBytes& file, Header& header) {
    std::array<quint32, 4> masks = header.masks;
    if (header.compression == Rgb) {
        masks = header.bitsPerPixel == 16 ? std::array<quint32, 4>{0x7C00, 0x03E0, 0x001F, 0}
                                          : std::array<quint32, 4>{0xFF0000, 0xFF00, 0xFF, 0};
    } else if (header.size == 40) {
        // A 40-byte header keeps its masks after it, where a palette would stand.
        const int count = header.compression == AlphaBitFields ? 4 : 3;
        for (int i = 0; i < count; ++i) masks[size_t(i)] = file.u32(header.paletteOffset + 4 * i);
        header.paletteOffset += 4 * count;
    }
    return {Channel(masks[0]), Channel(masks[1]), Channel(masks[2]), Channel(masks[3])};
}

bool readable(const Header& header) {
    const int bits = header.bitsPerPixel;
    switch (header.compression) {
    case Rgb: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case RunLength8: return bits == 8 && !header.topDown;
    case RunLength4: return bits == 4 && !header.topDown;
    case BitFields:
    case AlphaBitFields: return bits == 16 || bits == 32;
    default: return false;
    }
}

// The palette's colours, 256 of them whatever the file holds: an index past its end is a
// pixel left clear, as a pixel the run-length codes skip.
std::array<QRgb, 256> readPalette(const FileBytes& file, const Header& header) {
    std::array<QRgb, 256> palette{};
    const quint32 largest = 1u << header.bitsPerPixel;
    const quint32 entries = header.coloursUsed ? header.coloursUsed : largest;
    if (entries > largest) throw Unreadable();
    const uchar* colours = file.at(header.paletteOffset, qint64(entries) * header.paletteEntryBytes);
    for (quint32 i = 0; i < entries; ++i) {
        const uchar* entry = colours + i * quint32(header.paletteEntryBytes);
        palette[i] = qRgb(entry[2], entry[1], entry[0]);
    }
    return palette;
}

void readRows(const FileBytes& file, qint64 offset, const Header& header, const std::array<QRgb, 256>& palette,
              const std::array<Channel, 4>& channels, QImage& image) {
    const int width = int(header.width);
    const int height = int(header.height);
    const int bits = header.bitsPerPixel;
    const qint64 stride = (header.width * bits + 31) / 32 * 4;
    const uchar* rows = file.at(offset, stride * header.height);
    const bool alpha = channels[3].present();
    for (int row = 0; row < height; ++row) {
        const uchar* in = rows + row * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(header.topDown ? row : height - 1 - row));
        for (int x = 0; x < width; ++x) {
            if (bits <= 8) {
                const int bit = x * bits;
                out[x] = palette[(in[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1)];
            } else if (bits == 24) {
                out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            } else {
                const uchar* p = in + x * (bits / 8);
                const quint32 pixel = bits == 16 ? quint32(p[0] | p[1] << 8)
                                                 : quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
                out[x] = qRgba(channels[0].of(pixel), channels[1].of(pixel), channels[2].of(pixel),
                               alpha ? channels[3].of(pixel) : 255);
            }
        }
    }
}

// Run-length codes, bottom row first: a count and a colour (4 bits: two alternating), or an
// escape: end of row, end of bitmap, a move right and up, or a stretch of plain pixels padded
// to a whole 16-bit word. Pixels past a row's end are dropped, as some writers fill a row of
// odd width to an even one; the codes must end with the end of bitmap or past the top row.
void readRunLength(const FileBytes& file, qint64 offset, const Header& header, const std::array<QRgb, 256>& palette,
                   QImage& image) {
    const bool nibbles = header.compression == RunLength4;
    qint64 x = 0;
    qint64 y = 0;
    const auto put = [&](int index) {
        if (x < header.width) reinterpret_cast<QRgb*>(image.scanLine(int(header.height - 1 - y)))[x] = palette[size_t(index)];
        ++x;
    };
    qint64 at = offset;
    while (y < header.height) {
        const int count = file.u8(at);
        const int value = file.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(nibbles ? (i % 2 ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            x += file.u8(at);
            y += file.u8(at + 1);
            at += 2;
        } else {
            const qint64 bytes = nibbles ? (value + 1) / 2 : value;
            const uchar* stretch = file.at(at, bytes);
            for (int i = 0; i < value; ++i) put(nibbles ? (i % 2 ? stretch[i / 2] & 0x0F : stretch[i / 2] >> 4) : stretch[i]);
            at += (bytes + 1) / 2 * 2;
        }
    }
}

QImage decode(const QByteArray& bytes) {
    const FileBytes file(bytes);
    Header header = readHeader(file);
    if (!readable(header)) throw Unreadable();
    const bool paletted = header.bitsPerPixel <= 8;
    const std::array<Channel, 4> channels = paletted || header.bitsPerPixel == 24 ? std::array<Channel, 4>{}
                                                                                    : channelsOf(file, header);
    const std::array<QRgb, 256> palette = paletted ? readPalette(file, header) : std::array<QRgb, 256>{};
    const qint64 pixelsOffset = file.u32(10);
    if (pixelsOffset < header.paletteOffset) throw Unreadable();  // the pixels cannot lie over the headers

    const bool runLength = header.compression == RunLength8 || header.compression == RunLength4;
    const bool clearPixels = paletted || channels[3].present();
    QImage image(int(header.width), int(header.height), clearPixels ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    if (runLength) {
        image.fill(Qt::transparent);
        readRunLength(file, pixelsOffset, header, palette, image);
    } else {
        readRows(file, pixelsOffset, header, palette, channels, image);
    }
    return image;
}

}  // namespace

QImage decodeBitmap(const QByteArray& bytes) {
    if (bytes.size() > largestFileBytes || !bytes.startsWith("BM")) return {};
    try {
        return decode(bytes);
    } catch (const Unreadable&) {
        return {};
    }
}

}  // namespace r214::session
