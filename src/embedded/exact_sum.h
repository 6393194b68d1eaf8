#pragma once

#include "data/decimal_sum.h"

#include <QVariant>
#include <sqlite3.h>

namespace r214::embedded {

// Puts SUM in place of SQLite's own on a connection of the engine, so that sums come out as
// Oracle's sums of NUMBER values do: exact in decimal (see data::DecimalSum), where SQLite adds
// in binary floating point and a day of carcass weights ends in ...0000001. As SQL's SUM it
// skips nulls and gives null when there is nothing to add; whole numbers give a whole number
// while the sum fits 64 bits (past that, a double rather than SQLite's overflow error, as
// Oracle's larger numbers would still add up), anything else a double. Text counts by its
// numeric value, as in SQLite. It works as a window function too.
void registerExactSum(sqlite3* db);

// What one such SUM has seen so far, for whoever adds the engine's values as SUM would. Zero
// bytes are an empty sum: the engine hands an aggregate its memory zeroed.
struct ExactSum {
    data::DecimalSum sum;
    sqlite3_int64 terms;
    sqlite3_int64 fractionalTerms;  // terms that were not whole numbers of integer type

    void take(sqlite3_value* value, bool removing = false);
    // Adds what another such sum has seen (a term taken once for several sums).
    void add(const ExactSum& other);
    // Null with nothing added, a whole number while every term was one and the sum is kept
    // exactly, else the double nearest the sum.
    QVariant result() const;
};

}  // namespace r214::embedded
