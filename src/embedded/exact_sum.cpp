#include "embedded/exact_sum.h"

#include "data/decimal_sum.h"

namespace r214::embedded {

namespace {

// What one SUM has seen so far; the engine hands it out zeroed, which is an empty sum.
struct SumState {
    data::DecimalSum sum;
    sqlite3_int64 terms;
    sqlite3_int64 fractionalTerms;  // terms that were not whole numbers of integer type
};

SumState* stateOf(sqlite3_context* context, bool create) {
    return static_cast<SumState*>(sqlite3_aggregate_context(context, create ? int(sizeof(SumState)) : 0));
}

void takeTerm(sqlite3_context* context, sqlite3_value* value, bool removing) {
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL) return;
    SumState* state = stateOf(context, true);
    if (!state) return sqlite3_result_error_nomem(context);
    const int sign = removing ? -1 : 1;
    state->terms += sign;
    if (type == SQLITE_INTEGER) {
        const std::int64_t whole = sqlite3_value_int64(value);
        removing ? state->sum.remove(whole) : state->sum.add(whole);
    } else {
        state->fractionalTerms += sign;
        const double number = sqlite3_value_double(value);
        removing ? state->sum.remove(number) : state->sum.add(number);
    }
}

void sumStep(sqlite3_context* context, int, sqlite3_value** argv) { takeTerm(context, argv[0], false); }

void sumInverse(sqlite3_context* context, int, sqlite3_value** argv) { takeTerm(context, argv[0], true); }

void sumValue(sqlite3_context* context) {
    const SumState* state = stateOf(context, false);
    if (!state || state->terms == 0) return sqlite3_result_null(context);
    std::int64_t whole = 0;
    if (state->fractionalTerms == 0 && state->sum.wholeValue(whole)) return sqlite3_result_int64(context, whole);
    sqlite3_result_double(context, state->sum.value());
}

}  // namespace

void registerExactSum(sqlite3* db) {
    sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep, sumValue,
                                   sumValue, sumInverse, nullptr);
}

}  // namespace r214::embedded
