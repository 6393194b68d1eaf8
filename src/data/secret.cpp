#include "data/secret.h"

namespace r214::data {

namespace {

// volatile, so the compiler keeps stores to memory that is about to be released.
template <typename Unit>
void overwrite(Unit* units, qsizetype size) {
    volatile Unit* target = units;
    for (qsizetype i = 0; i < size; ++i) target[i] = Unit();
}

}  // namespace

void forgetSecret(QString& text) {
    // Only a detached text owns writable characters; data() would otherwise copy them first.
    if (text.isDetached() && !text.isEmpty()) overwrite(reinterpret_cast<char16_t*>(text.data()), text.size());
    text.clear();
}

void forgetSecret(QByteArray& bytes) {
    if (bytes.isDetached() && !bytes.isEmpty()) overwrite(bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace r214::data
