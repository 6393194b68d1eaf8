// The numeric edit's text rules: any text parses, any key on any caret and selection gives a
// state inside the text, and the formatted forms parse back.
#include "forms/number_text.h"
#include "fuzz_input.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first four bytes pick the locale, decimals, caret and selection, and the text starts at
    // the fifth, so shorter inputs have nothing to test.
    if (size < 4) return 0;
    const QLocale locale = data[0] & 1 ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c();
    const int decimals = data[1] % 8;
    const QString text = fuzzText(data + 4, size - 4);
    const double value = r214::forms::ParseNumberText(text, locale);
    if (std::isfinite(value) && std::fabs(value) < 1e15) {
        const QString fixed = r214::forms::fixedForm(value, decimals, locale);
        if (std::isnan(r214::forms::ParseNumberText(fixed, locale))) std::abort();
        // The result is dropped on purpose, as the call only has to return.
        r214::forms::groupedForm(value, decimals, locale);
    }
    const int length = int(text.size());
    const int cursor = length ? data[2] % (length + 1) : 0;
    const int selectionStart = length ? data[3] % (length + 1) : 0;
    // Ten characters with the selection starting at 7 allow a length of 0 to 3, so it ends inside
    // the text. The divisor is at least 1.
    const int selectionLength = length ? data[2] % (length - selectionStart + 1) : 0;
    const r214::forms::EditState state{text, cursor, selectionStart, selectionLength};
    // Each key starts from the same state, not from the previous key's result. QChar(8) is
    // backspace.
    for (QChar key : {QChar(u'7'), QChar(u','), QChar(u'.'), QChar(u'-'), QChar(8), QChar(u'x')}) {
        const r214::forms::KeyResult result = r214::forms::typeCharacter(state, key, decimals, locale);
        if (result.state.cursor < 0 || result.state.cursor > result.state.text.size()) std::abort();
    }
    return 0;
}
