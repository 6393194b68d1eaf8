#pragma once

#include <cstdint>

namespace r214::data {

// Adds numbers as Oracle adds NUMBER values: exactly, in decimal. A double counts as the decimal
// of at most 15 significant digits nearest to it (the digits a double carries faithfully), so a
// value read from a decimal column, or the sum of two such values, counts as that decimal; a
// whole double counts as itself. The sum is the double nearest the exact decimal sum: 0.1 + 0.2
// gives 0.3, and kilograms to the gram add up to the kilograms the database would print.
//
// When the exact sum outgrows 18 digits (or a term needs more than 18 decimal places or is not
// finite), the sum goes on in floating point, with compensation (as SQLite's own SUM adds), from
// all the terms seen: the result is then close, not exact. Zero bytes are an empty sum, so a sum
// can live in memory an engine hands out zeroed.
class DecimalSum {
public:
    void add(double value);
    void add(std::int64_t value);
    // Adds what another sum holds, as if its terms were added here one by one: a term read once
    // and added to several sums is converted once.
    void add(const DecimalSum& other);
    // Takes a term out again, as a moving window does.
    void remove(double value);
    void remove(std::int64_t value);

    // The double nearest the sum.
    double value() const;
    // The sum as a whole number, when it is one and was kept exactly.
    bool wholeValue(std::int64_t& whole) const;

private:
    struct Decimal {
        std::int64_t units;  // the value in units of 10^-scale
        int scale;
    };
    void addDecimal(Decimal term, bool negated);
    void addFloating(double value);

    std::int64_t m_units = 0;
    int m_scale = 0;
    bool m_inexact = false;
    // The floating-point sum of the same terms, Neumaier's compensated form, to go on with.
    double m_floating = 0;
    double m_compensation = 0;
};

}  // namespace r214::data
