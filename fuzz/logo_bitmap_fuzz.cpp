// The company logo's decoder: any bytes from the database give a bitmap within its limits or nothing.
#include "session/bitmap_decoder.h"

#include <QImage>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QImage image = r214::session::decodeBitmap(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!image.isNull() && (image.width() <= 0 || image.height() <= 0 || image.width() > 8000 || image.height() > 8000))
        std::abort();
    return 0;
}
