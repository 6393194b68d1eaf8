// The host's connection data: any text gives name=value pairs, and the first line with a name wins.
#include "fuzz_input.h"
#include "library/connection_data.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const r214::library::ConnectionData parsed = r214::library::ConnectionData::fromHost(text.constData());
    for (const char* name : {"SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY"}) {
        const QString value = parsed.value(QLatin1String(name));
        if (value.contains(u'\r') || value.contains(u'\n')) std::abort();  // a value never spans lines
    }
    return 0;
}
