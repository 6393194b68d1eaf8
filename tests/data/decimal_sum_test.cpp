/*
 * Checks that DecimalSum adds doubles and 64-bit integers as the decimals they stand for, and that
 * it carries on in floating point when a term or a total doesn't fit. Tables of terms go through
 * two helpers, one adding them directly and one adding sums of a single term, and both must agree.
 * The random tests keep the exact total in integers beside the sum and compare at the end. Results
 * are compared with exact equality, because a tolerance would hide the very rounding errors looked
 * for.
 */
#include "data/decimal_sum.h"

#include <cmath>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <variant>
#include <vector>

using r214::data::DecimalSum;

namespace {

using Term = std::variant<double, std::int64_t>;

// The visitor calls add with the type the variant holds, so an integer term reaches the integer
// overload without passing through double and losing digits.
DecimalSum sumOf(const std::vector<Term>& terms) {
    DecimalSum sum;
    for (const Term& term : terms) std::visit([&sum](auto value) { sum.add(value); }, term);
    return sum;
}

// The same terms, each made a sum of its own first and then added as a sum.
DecimalSum sumOfSums(const std::vector<Term>& terms) {
    DecimalSum sum;
    for (const Term& term : terms) sum.add(sumOf({term}));
    return sum;
}

}  // namespace

TEST(DecimalSum, AddsAsTheDatabaseAddsDecimals) {
    struct Case {
        const char* name;
        std::vector<Term> terms;
        double expected;
    };
    // This addition may end a last bit away from 273.1, yet with 0.1 more the sum must still come
    // to 273.2.
    const double weighed = 200.1 + 73.0;  // a carcass's two weighings, added in floating point
    const Case cases[] = {
        {"tenths give the decimal", {0.1, 0.2}, 0.3},
        {"three equal weights to the decigram", {270.1, 270.1, 270.1}, 810.3},
        {"thirty equal weights", std::vector<Term>(30, 33.3), 999.0},
        {"grams that make whole kilograms", {119.875, 270.125}, 390.0},
        {"a weight added in floating point counts as its decimal", {weighed, 0.1}, 273.2},
        {"signs cancel to zero", {-0.1, 0.1}, 0.0},
        {"whole numbers and fractions together", {std::int64_t(12380), 0.5, std::int64_t(-1)}, 12379.5},
        {"nothing added", {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain floating point would fail here: 0.1 + 0.2 gives 0.30000000000000004, which is not
        // the double 0.3.
        EXPECT_EQ(sumOf(c.terms).value(), c.expected);
        EXPECT_EQ(sumOfSums(c.terms).value(), c.expected);
    }
}

TEST(DecimalSum, AnyNumberOfCentsGivesTheDoubleNearestTheirSum) {
    std::mt19937_64 random(214);
    // The last trial adds 1991 terms of at most 50,000,000 cents, so the total stays under 10^11,
    // far below 2^53, and converts to double without loss.
    std::uniform_int_distribution<std::int64_t> cents(-5'000'000, 50'000'000);
    for (int trial = 0; trial < 200; ++trial) {
        DecimalSum sum;
        std::int64_t exact = 0;
        for (int term = 0; term < 1 + trial * 10; ++term) {
            const std::int64_t value = cents(random);
            exact += value;
            sum.add(double(value) / 100.0);
        }
        // Both operands are exact doubles, so the division is the double nearest the sum.
        ASSERT_EQ(sum.value(), double(exact) / 100.0) << "trial " << trial;
    }
}

TEST(DecimalSum, WholeNumbersStayExactBeyondTheDoublesDigits) {
    DecimalSum sum;
    sum.add(std::int64_t(9007199254740993));  // 2^53 + 1, which no double holds
    // In doubles the first term would already round to 9007199254740992, and adding 1 would leave
    // it there.
    sum.add(std::int64_t(1));
    std::int64_t whole = 0;
    ASSERT_TRUE(sum.wholeValue(whole));
    EXPECT_EQ(whole, 9007199254740994);

    DecimalSum fractions;
    fractions.add(0.5);
    fractions.add(0.25);
    // 0.5 + 0.25 is 0.75, so there is no whole value to give; another 0.25 makes exactly 1, and
    // the call then succeeds although no term was whole.
    EXPECT_FALSE(fractions.wholeValue(whole));
    fractions.add(0.25);
    ASSERT_TRUE(fractions.wholeValue(whole));
    EXPECT_EQ(whole, 1);
}

TEST(DecimalSum, TermsTakenOutLeaveTheExactSumOfTheRest) {
    DecimalSum sum;
    for (const double value : {0.1, 0.2, 0.3, 810.3}) sum.add(value);
    // The four terms make 810.9; taking out 810.3 leaves 0.6, and taking out 0.1 leaves 0.5.
    sum.remove(810.3);
    sum.remove(0.1);
    EXPECT_EQ(sum.value(), 0.5);
    // 1 was never added: remove subtracts without looking the term up, so the sum goes below zero.
    sum.remove(std::int64_t(1));
    EXPECT_EQ(sum.value(), -0.5);
}

TEST(DecimalSum, WhatDoesNotFitGoesOnInFloatingPoint) {
    struct Case {
        const char* name;
        std::vector<Term> terms;
        double expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"a whole sum past 64 bits", {std::int64_t(9'000'000'000'000'000'000), std::int64_t(9'000'000'000'000'000'000)}, 1.8e19},
        {"a term past 64 bits", {1e30, 1.0}, 1e30},
        {"a term with more than 18 places", {1e-20, 1.0}, 1.0},
        {"an infinite term", {infinity, 1.0}, infinity},
        {"opposite infinities", {infinity, -infinity}, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const DecimalSum& sum : {sumOf(c.terms), sumOfSums(c.terms)}) {
            std::int64_t whole = 0;
            // wholeValue refuses even where the result looks whole, as with 1e-20 and 1.0, whose
            // value is 1.0: a sum that went on in floating point can no longer vouch for its
            // digits.
            EXPECT_FALSE(sum.wholeValue(whole));
            // NaN is unequal to itself, so EXPECT_EQ could not pass for the opposite infinities.
            if (std::isnan(c.expected))
                EXPECT_TRUE(std::isnan(sum.value()));
            else
                EXPECT_EQ(sum.value(), c.expected);
        }
    }
}

// A value read from a decimal column counts as that decimal, whether it has a few decimals or
// many: fifty of them add up to the double nearest their exact sum.
TEST(DecimalSum, AValueCountsAsTheDecimalItWasReadFrom) {
    std::mt19937_64 random(214);
    std::uniform_int_distribution<std::int64_t> unitsOf(-999'999'999, 999'999'999);
    std::uniform_int_distribution<int> scaleOf(1, 9);
    for (int round = 0; round < 200; ++round) {
        DecimalSum sum;
        // A term is below 10^9 units times at most 10^8, so fifty of them stay under 5 * 10^18 and
        // fit in 64 bits.
        std::int64_t billionths = 0;  // the exact sum, in units of 10^-9
        for (int i = 0; i < 50; ++i) {
            const std::int64_t units = unitsOf(random);
            const int scale = scaleOf(random);
            sum.add(double(units) / std::pow(10.0, scale));
            // With units 12345 and scale 2 the term is 123.45, which adds 12345 * 10^7 billionths.
            billionths += units * std::int64_t(std::pow(10.0, 9 - scale));
        }
        // The sign is split off because / and % would both carry it, and a total such as -0.5
        // would lose it in its whole part, 0.
        const std::int64_t magnitude = billionths < 0 ? -billionths : billionths;
        char digits[40];
        std::snprintf(digits, sizeof digits, "%s%lld.%09lld", billionths < 0 ? "-" : "", (long long)(magnitude / 1'000'000'000),
                      (long long)(magnitude % 1'000'000'000));
        double expected = 0;
        // Reading the text rounds once, to the nearest double; dividing the billionths by 10^9
        // could round twice, as totals beyond 2^53 may not convert exactly.
        std::from_chars(digits, digits + std::strlen(digits), expected);
        EXPECT_EQ(sum.value(), expected) << digits;
    }
}
