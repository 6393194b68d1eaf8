/*
 * Adds numbers exactly for SQL's SUM and for C++ callers, who share take and result and so get the
 * same answer. The step and inverse callbacks feed an ExactSum held in SQLite's aggregate memory,
 * where no constructor or destructor runs, so the struct must stay usable from zero bytes and own
 * nothing.
 */
#include "embedded/exact_sum.h"

namespace r214::embedded {

void ExactSum::take(sqlite3_value* value, bool removing) {
    // Removing must repeat a value taken before. After 1, 2 and 2.5 there are 3 terms, 1 of them
    // fractional; removing 2.5 leaves 2 and 0, and the result is the whole number 3 again.
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL) return;
    const int sign = removing ? -1 : 1;
    terms += sign;
    if (type == SQLITE_INTEGER) {
        const std::int64_t whole = sqlite3_value_int64(value);
        removing ? sum.remove(whole) : sum.add(whole);
    } else {
        fractionalTerms += sign;
        const double number = sqlite3_value_double(value);
        removing ? sum.remove(number) : sum.add(number);
    }
}

void ExactSum::add(const ExactSum& other) {
    sum.add(other.sum);
    terms += other.terms;
    fractionalTerms += other.fractionalTerms;
}

QVariant ExactSum::result() const {
    // The count decides, not the sum: 5 and -5 give 0, while a window emptied of its values gives
    // null.
    if (terms == 0) return {};
    std::int64_t whole = 0;
    if (fractionalTerms == 0 && sum.wholeValue(whole)) return qint64(whole);
    return sum.value();
}

namespace {

ExactSum* stateOf(sqlite3_context* context, bool create) {
    // Size 0 allocates nothing and returns null when no term was taken, which sumValue reports as
    // a null sum.
    return static_cast<ExactSum*>(sqlite3_aggregate_context(context, create ? int(sizeof(ExactSum)) : 0));
}

void takeTerm(sqlite3_context* context, sqlite3_value* value, bool removing) {
    // Returning before stateOf means a group of nulls alone allocates no state.
    if (sqlite3_value_type(value) == SQLITE_NULL) return;
    ExactSum* state = stateOf(context, true);
    if (!state) return sqlite3_result_error_nomem(context);
    state->take(value, removing);
}

void sumStep(sqlite3_context* context, int, sqlite3_value** argv) { takeTerm(context, argv[0], false); }

void sumInverse(sqlite3_context* context, int, sqlite3_value** argv) { takeTerm(context, argv[0], true); }

// Serves as both the final and the current-row callback, so it must leave the state untouched.
void sumValue(sqlite3_context* context) {
    const ExactSum* state = stateOf(context, false);
    const QVariant result = state ? state->result() : QVariant();
    if (result.isNull()) return sqlite3_result_null(context);
    if (result.typeId() == QMetaType::LongLong) return sqlite3_result_int64(context, result.toLongLong());
    sqlite3_result_double(context, result.toDouble());
}

}  // namespace

void registerExactSum(sqlite3* db) {
    // The same name and argument count as the built-in SUM replace it on this connection.
    sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep, sumValue,
                                   sumValue, sumInverse, nullptr);
}

}  // namespace r214::embedded
