#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// The fuzzer's bytes as text the way outside input reaches the library: UTF-8, with whatever
// invalid sequences the bytes hold replaced.
inline QString fuzzText(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}
