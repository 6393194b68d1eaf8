// The SQL lexer: joining the tokens gives back the input, and every :name it finds becomes a marker.
#include "data/sql_lexer.h"
#include "data/statement_parameters.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString sql = fuzzText(data, size);
    const std::vector<r214::data::Token> tokens = r214::data::tokenize(sql);
    if (r214::data::joinTokens(tokens) != sql) std::abort();
    for (const r214::data::Token& token : tokens)
        if (token.text.isEmpty()) std::abort();
    const r214::data::PositionalStatement statement = r214::data::toPositional(sql);
    for (int position : statement.positions)
        if (position < 0 || position >= statement.names.size()) std::abort();
    return 0;
}
