// The grouping statement's parser: whatever the text, it parses or declines without reading out
// of bounds, and what it parses names an inner item for every key and sum.
#include "data/sql_lexer.h"
#include "embedded/grouping_statement.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString sql = fuzzText(data, size);
    std::vector<QVariant> values;
    for (const r214::data::Token& token : r214::data::tokenize(sql))
        if (token.kind == r214::data::TokenKind::Operator && token.text == u"?") values.emplace_back(qint64(values.size()));
    if (const auto grouping = r214::embedded::parseGroupingStatement(sql, values)) {
        for (const r214::embedded::GroupingColumn& column : grouping->columns)
            if (column.kind != r214::embedded::GroupingColumn::Kind::Count && !grouping->inner.item(column.inner)) std::abort();
        if (grouping->order.empty() || grouping->inner.sources.empty()) std::abort();
    }
    if (const auto select = r214::embedded::parsePlainSelect(sql, values))
        for (const r214::embedded::PlainSelect::Item& item : select->items)
            if (item.position >= select->written.size()) std::abort();
    return 0;
}
