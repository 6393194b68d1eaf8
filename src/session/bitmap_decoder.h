#pragma once

#include <QByteArray>
#include <QImage>

namespace r214::session {

// A Windows bitmap file's bytes as an image; null for anything else. Read are the headers of
// Windows (40 bytes, and the 52, 56, 108 and 124-byte ones that extend it) and of OS/2 1.x
// (12 bytes); 1, 4 and 8 bits a pixel through a palette, 8 and 4 bits also run-length encoded,
// 16 and 32 bits with the standard colours or with colour masks (and an alpha mask), and 24
// bits; rows bottom-up or, when not run-length encoded, top-down. Null too for a file cut short,
// for a side past 8,000 pixels and for a file past 16 MB.
QImage decodeBitmap(const QByteArray& bytes);

}  // namespace r214::session
