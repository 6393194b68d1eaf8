/*
 * Builds bitmap files in memory and checks what decodeBitmap makes of them. The helpers write
 * little-endian fields, headers, masks and palettes, and Bitmap joins them behind a file header
 * with a matching size and pixel offset. One test decodes a table of accepted kinds and compares
 * the images pixel by pixel, top row first. The other takes files that are damaged or of an
 * unsupported kind and expects a null image.
 */
#include "session/bitmap_decoder.h"

#include <QtEndian>
#include <gtest/gtest.h>

using r214::session::decodeBitmap;

namespace {

QByteArray le16(int value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(quint16(value), bytes.data());
    return bytes;
}

// Takes 64 bits so that both a mask such as 0xFF000000 and a negative height fit without a cast at
// the call. The conversion to quint32 wraps -2 to 0xFFFFFFFE, which is how a top-down height is
// stored.
QByteArray le32(qint64 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(quint32(value), bytes.data());
    return bytes;
}

// A bitmap file made of its parts: the file header points at the pixels, which follow the
// header, the masks and the palette unless an offset is given.
struct Bitmap {
    QByteArray header;
    QByteArray masks;
    QByteArray palette;
    QByteArray pixels;
    // A negative value asks for the computed offset. Zero or more is written as it stands, which
    // lets a case point the pixels at a wrong place.
    qint64 pixelsOffset = -1;

    QByteArray file() const {
        const QByteArray before = header + masks + palette;
        // The file header takes 14 bytes: the signature and three 32-bit fields. With a 40-byte
        // header and no masks or palette the pixels start at 54, and 24 bytes of them make a file
        // of 78.
        const qint64 offset = pixelsOffset >= 0 ? pixelsOffset : 14 + before.size();
        return "BM" + le32(14 + before.size() + pixels.size()) + le32(0) + le32(offset) + before + pixels;
    }
};

// A Windows header of the given size; past 40 bytes it carries the masks.
QByteArray windowsHeader(int width, int height, int bits, int compression = 0, int coloursUsed = 0, int size = 40,
                         std::array<quint32, 4> masks = {}, int planes = 1) {
    QByteArray header = le32(size) + le32(width) + le32(height) + le16(planes) + le16(bits) + le32(compression) +
                        le32(0) + le32(2835) + le32(2835) + le32(coloursUsed) + le32(0);
    // The fields above come to 40 bytes and the four masks bring them to 56. Resizing then cuts
    // the masks off a 40-byte header, keeps them in a 56-byte one and fills a 124-byte one with
    // zeros.
    for (quint32 mask : masks) header += le32(mask);
    header.resize(size, '\0');
    return header;
}

// The short header is 12 bytes long, with width and height in 16 bits and no compression or colour
// count.
QByteArray os2Header(int width, int height, int bits) {
    return le32(12) + le16(width) + le16(height) + le16(1) + le16(bits);
}

// Takes ints because values above 127, such as 0xFF, could not be listed as signed chars without a
// narrowing error.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int value : values) out += char(value);
    return out;
}

QByteArray masks(std::initializer_list<quint32> values) {
    QByteArray out;
    for (quint32 value : values) out += le32(value);
    return out;
}

// Four colours in the order of the file: blue, green, red and a spare byte (three bytes in an
// OS/2 palette).
QByteArray palette(int entryBytes, int entries = 4) {
    // Index 0 is black, 1 red, 2 green and 3 blue. Longer palettes repeat these four, so a
    // 16-entry palette is complete while the cases use its low indices.
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    QByteArray out;
    for (int i = 0; i < entries; ++i) {
        const QRgb colour = colours[i % 4];
        out += bytes({qBlue(colour), qGreen(colour), qRed(colour)});
        if (entryBytes == 4) out += '\0';
    }
    return out;
}

// The alpha byte is the top one, so clear is a fully transparent black, distinct from the opaque
// black of the palette.
constexpr QRgb black = 0xFF000000, red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, clear = 0;

// The pixels of an image, top row first.
std::vector<QRgb> pixelsOf(const QImage& image) {
    // pixel() gives colour and alpha in one layout whatever the image's format, so the cases can
    // compare indexed, opaque and transparent images alike.
    std::vector<QRgb> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
}

}  // namespace

// Three pixels wide and two high, so every kind has rows padded to whole 32-bit words.
TEST(BitmapDecoder, ReadsEveryDepthCompressionAndHeaderALogoMayComeIn) {
    // Three pixels take 9 bytes, so each row is padded with three zeros to 12. Bytes run blue,
    // green, red: 0, 0, 255 is red.
    const QByteArray rows24 = bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,        // bottom: red, green, blue
                                     255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0});  // top: white, black, grey
    const QRgb white = 0xFFFFFFFF, grey = 0xFF808080;
    // The same colours with differing fourth bytes (0x80, 0xFF, 0 and 0x40), so a decoder that
    // took the spare byte for alpha, or missed a real alpha mask, would give other pixels.
    const QByteArray rows32 = bytes({0, 0, 255, 0x80, 0, 255, 0, 0x80, 255, 0, 0, 0x80,
                                     255, 255, 255, 0xFF, 0, 0, 0, 0, 128, 128, 128, 0x40});
    // The masks decide which bits are which colour. With 0xFF as the red mask, the bytes that
    // normally mean blue are read as red, so red and blue change places. Narrow or wide channels
    // are scaled to 8 bits: 0x1FF out of 0x3FF is 511 * 255 / 1023, which gives 127.
    struct Case {
        const char* name;
        Bitmap bitmap;
        std::vector<QRgb> pixels;  // top row first
    };
    // Packed indices are read from the high bits down: 0xA0 starts with 1, 0, 1, giving red,
    // black, red in the bottom row. In the 8-bit run-length case the move leaves the bottom row
    // clear and starts the middle one at its second pixel, so a run of five blues is cut to two.
    // In the 4-bit one, 3 and 0x12 alternate the indices 1, 2, 1 to give red, green, red.
    const Case cases[] = {
        {"24 bits, bottom-up", {windowsHeader(3, 2, 24), {}, {}, rows24}, {white, black, grey, red, green, blue}},
        {"24 bits, top-down", {windowsHeader(3, -2, 24), {}, {}, rows24}, {red, green, blue, white, black, grey}},
        {"24 bits under an OS/2 header", {os2Header(3, 2, 24), {}, {}, rows24}, {white, black, grey, red, green, blue}},
        {"32 bits: the spare byte is no alpha", {windowsHeader(3, 2, 32), {}, {}, rows32},
         {white, black, grey, red, green, blue}},
        {"32 bits with masks after the header", {windowsHeader(3, 2, 32, 3), masks({0xFF, 0xFF00, 0xFF0000}), {}, rows32},
         {white, black, grey, blue, green, red}},
        {"32 bits with an alpha mask in a 124-byte header",
         {windowsHeader(3, 2, 32, 3, 0, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), {}, {}, rows32},
         {white, qRgba(0, 0, 0, 0), qRgba(128, 128, 128, 0x40), qRgba(255, 0, 0, 0x80), qRgba(0, 255, 0, 0x80),
          qRgba(0, 0, 255, 0x80)}},
        {"32 bits with four masks after the header",
         {windowsHeader(3, 2, 32, 6), masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}), {}, rows32},
         {white, qRgba(0, 0, 0, 0), qRgba(128, 128, 128, 0x40), qRgba(255, 0, 0, 0x80), qRgba(0, 255, 0, 0x80),
          qRgba(0, 0, 255, 0x80)}},
        {"32 bits with ten-bit masks",
         {windowsHeader(3, 1, 32, 3), masks({0x3FF00000, 0x000FFC00, 0x000003FF}), {},
          le32(0x3FF00000) + le32(0x000FFC00) + le32(0x000001FF)},
         {red, green, qRgb(0, 0, 127)}},
        {"16 bits, five bits a colour", {windowsHeader(3, 1, 16), {}, {}, le16(0x7C00) + le16(0x03E0) + le16(0x7FFF) + le16(0)},
         {red, green, white}},
        {"16 bits with 5-6-5 masks",
         {windowsHeader(3, 1, 16, 3), masks({0xF800, 0x07E0, 0x001F}), {}, le16(0xF800) + le16(0x07E0) + le16(0x001F) + le16(0)},
         {red, green, blue}},
        {"16 bits with an alpha mask in a 56-byte header",
         {windowsHeader(2, 1, 16, 3, 0, 56, {0x7C00, 0x03E0, 0x001F, 0x8000}), {}, {}, le16(0xFC00) + le16(0x03E0)},
         {red, qRgba(0, 255, 0, 0)}},
        {"1 bit through a palette", {windowsHeader(3, 2, 1), {}, palette(4, 2), bytes({0xA0, 0, 0, 0, 0x40, 0, 0, 0})},
         {black, red, black, red, black, red}},
        {"4 bits through a palette", {windowsHeader(3, 2, 4), {}, palette(4, 16), bytes({0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0})},
         {blue, green, red, black, red, green}},
        {"8 bits through a palette of four; an index past it is clear",
         {windowsHeader(3, 2, 8, 0, 4), {}, palette(4), bytes({0, 1, 2, 0, 3, 200, 255, 0})},
         {blue, clear, clear, black, red, green}},
        {"8 bits under an OS/2 header", {os2Header(3, 1, 8), {}, palette(3, 256), bytes({1, 2, 3, 0})}, {red, green, blue}},
        {"8 bits run-length encoded: a move, runs, a stretch, ends of row and of bitmap",
         {windowsHeader(3, 3, 8, 1, 4), {}, palette(4),
          bytes({0, 2, 1, 1,              // one right and one up: the bottom row stays clear
                 5, 3, 0, 0,              // a run of blue past the row's end, end of row
                 0, 3, 3, 2, 1, 0,        // top row: a stretch of blue, green and red, padded
                 0, 1})},                 // end of bitmap
         {blue, green, red, clear, blue, blue, clear, clear, clear}},
        {"4 bits run-length encoded: alternating runs and a stretch of nibbles",
         {windowsHeader(3, 2, 4, 2), {}, palette(4, 16), bytes({3, 0x12, 0, 0, 0, 3, 0x30, 0x20, 0, 1})},
         {blue, black, green, red, green, red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = decodeBitmap(c.bitmap.file());
        // A null image ends the test here, because there would be no pixels to compare.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.height() * image.width(), int(c.pixels.size()));
        EXPECT_EQ(pixelsOf(image), c.pixels);
    }
}

// Whatever the database holds, a file that is not a whole bitmap of a kind the decoder reads
// gives no logo: never a picture made of whatever bytes lie past the end of the file.
TEST(BitmapDecoder, GivesNothingForAFileCutShortOrOfAKindItDoesNotRead) {
    // 24 bytes are exactly the two padded rows of a 3 by 2 image at 24 bits.
    const QByteArray rows = QByteArray(24, '\x7F');
    const Bitmap whole{windowsHeader(3, 2, 24), {}, {}, rows};
    // The undamaged file has to decode first; otherwise the rejections below could come from the
    // shared parts rather than from the change each case makes.
    ASSERT_FALSE(decodeBitmap(whole.file()).isNull());
    struct Case {
        const char* name;
        // Holds finished bytes rather than a Bitmap, so a case can cut or alter the whole file.
        QByteArray file;
    };
    // Cases are kept whole apart from the fault they name. A row of 8,001 one-bit pixels needs
    // 1,001 bytes, padded to the 1,004 supplied, so the width is what gets it refused. An offset
    // of 20 falls inside the header, which ends at 54, and 17 colours are one more than 4 bits can
    // index.
    const Case cases[] = {
        {"no bytes", {}},
        {"another signature", "PM" + whole.file().mid(2)},
        {"cut inside the header", whole.file().left(30)},
        {"pixels cut short", whole.file().chopped(1)},
        {"pixels past the end of the file", Bitmap{windowsHeader(3, 2, 24), {}, {}, rows, 4000}.file()},
        {"pixels over the header", Bitmap{windowsHeader(3, 2, 24), {}, {}, rows, 20}.file()},
        {"a header of unknown size", Bitmap{windowsHeader(3, 2, 24, 0, 0, 64), {}, {}, rows}.file()},
        {"no rows", Bitmap{windowsHeader(3, 0, 24), {}, {}, {}}.file()},
        {"a negative width", Bitmap{windowsHeader(-3, 2, 24), {}, {}, rows}.file()},
        {"wider than 8,000 pixels", Bitmap{windowsHeader(8001, 1, 1), {}, palette(4, 2), QByteArray(1004, '\0')}.file()},
        {"two planes", Bitmap{windowsHeader(3, 2, 24, 0, 0, 40, {}, 2), {}, {}, rows}.file()},
        {"seven bits a pixel", Bitmap{windowsHeader(3, 2, 7), {}, {}, rows}.file()},
        {"masks with 24 bits", Bitmap{windowsHeader(3, 2, 24, 3), masks({0xFF0000, 0xFF00, 0xFF}), {}, rows}.file()},
        {"a JPEG inside", Bitmap{windowsHeader(3, 2, 0, 4), {}, {}, bytes({0xFF, 0xD8, 0xFF, 0xD9})}.file()},
        {"more colours than the depth holds", Bitmap{windowsHeader(3, 2, 4, 0, 17), {}, palette(4, 17), rows}.file()},
        {"a palette cut short", Bitmap{windowsHeader(3, 2, 8, 0, 200), {}, palette(4, 4), {}}.file()},
        {"run-length codes top-down", Bitmap{windowsHeader(3, -2, 8, 1, 4), {}, palette(4), bytes({3, 1, 0, 1})}.file()},
        {"run-length codes without their end", Bitmap{windowsHeader(3, 2, 8, 1, 4), {}, palette(4), bytes({3, 1, 0, 0})}.file()},
        {"a stretch past the end of the file", Bitmap{windowsHeader(3, 2, 8, 1, 4), {}, palette(4), bytes({0, 9, 1, 2})}.file()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(decodeBitmap(c.file).isNull());
    }
}
