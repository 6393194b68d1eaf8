// The Oracle translation: any text is translated or refused with the database's kind of error,
// never read past its tokens, never deeper than the machine's stack.
#include "data/error.h"
#include "embedded/oracle_translation.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString sql = fuzzText(data, size);
    try {
        r214::embedded::translateOracleSql(sql);
    } catch (const r214::data::Error&) {
    }
    r214::embedded::parseSetRole(sql);
    return 0;
}
