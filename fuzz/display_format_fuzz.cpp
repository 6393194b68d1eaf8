// The report's display formats: any mask over numbers and dates formats without failing.
#include "fuzz_input.h"
#include "report/display_format.h"

#include <QDateTime>
#include <cstring>

// The first sizeof(double) bytes are the number and the rest the mask; results are dropped, so
// only a crash or a sanitizer report counts as failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(double)) return 0;
    double number;
    // Copied bytewise because data need not be aligned for a double; NaN and infinities get
    // through too.
    std::memcpy(&number, data, sizeof number);
    const QString format = fuzzText(data + sizeof number, size - sizeof number);
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    r214::report::formatNumber(number, format, locale);
    r214::report::formatValue(QVariant(number), format, locale);
    r214::report::formatValue(QVariant(QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10))), format, locale);
    r214::report::formatValue(QVariant(QStringLiteral("texto")), format, locale);
    return 0;
}
