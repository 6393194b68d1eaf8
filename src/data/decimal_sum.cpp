#include "data/decimal_sum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace r214::data {

namespace {

constexpr int maxScale = 18;
// The decimals a value is first tried with before it is written out in full.
constexpr int fewDecimals = 6;
constexpr std::int64_t powersOfTen[maxScale + 1] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
    10000000000000000,
    100000000000000000,
    1000000000000000000,
};

// Multiplies by 10^places; false when the result does not fit.
bool scaleUp(std::int64_t& units, int places) {
    return places <= maxScale && !__builtin_mul_overflow(units, powersOfTen[places], &units);
}

}  // namespace

void DecimalSum::add(double value) {
    addFloating(value);
    if (!std::isfinite(value)) {
        m_inexact = true;
        return;
    }
    // Whole doubles are taken as they are: beyond 15 digits they are still exact integers.
    if (value == std::trunc(value)) {
        if (std::abs(value) < 9223372036854775808.0) return addDecimal({std::int64_t(value), 0}, false);
        m_inexact = true;
        return;
    }
    // A value read from a decimal column is nearly always a few decimals: the first scale at
    // which it is the double nearest a whole number of units under 10^15 gives those units. That
    // decimal has at most 15 digits and lies within half the double's last place of it, so it is
    // the 15-digit decimal the general way below reads, with no trailing zeros.
    for (int scale = 1; scale <= fewDecimals; ++scale) {
        const double units = std::round(value * double(powersOfTen[scale]));
        if (std::abs(units) < 1e15 && units / double(powersOfTen[scale]) == value)
            return addDecimal({std::int64_t(units), scale}, false);
    }
    // The 15 significant digits, "-d.ddddddddddddddde-dd", read as units and a scale.
    char text[32];
    const char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
    const char* digit = text;
    const bool negative = *digit == '-';
    if (negative) ++digit;
    std::int64_t units = 0;
    for (; *digit != 'e'; ++digit)
        if (*digit != '.') units = units * 10 + (*digit - '0');
    const char* exponentText = digit + 1;
    if (*exponentText == '+') ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, end, exponent);
    int scale = 14 - exponent;
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (scale < 0) {
        if (!scaleUp(units, -scale)) {
            m_inexact = true;
            return;
        }
        scale = 0;
    }
    if (scale > maxScale) {
        m_inexact = true;
        return;
    }
    addDecimal({negative ? -units : units, scale}, false);
}

void DecimalSum::add(std::int64_t value) {
    addFloating(double(value));
    addDecimal({value, 0}, false);
}

void DecimalSum::add(const DecimalSum& other) {
    addFloating(other.m_floating);
    m_compensation += other.m_compensation;
    if (other.m_inexact)
        m_inexact = true;
    else
        addDecimal({other.m_units, other.m_scale}, false);
}

void DecimalSum::remove(double value) {
    // A term is taken out as it went in: its decimal subtracted exactly.
    DecimalSum term;
    term.add(value);
    addFloating(-value);
    if (term.m_inexact)
        m_inexact = true;
    else
        addDecimal({term.m_units, term.m_scale}, true);
}

void DecimalSum::remove(std::int64_t value) {
    addFloating(-double(value));
    addDecimal({value, 0}, true);
}

double DecimalSum::value() const {
    if (m_inexact) return std::isfinite(m_floating) ? m_floating + m_compensation : m_floating;
    // "units e-scale", read back as the nearest double.
    const std::string text = std::to_string(m_units) + "e-" + std::to_string(m_scale);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

bool DecimalSum::wholeValue(std::int64_t& whole) const {
    if (m_inexact || m_units % powersOfTen[m_scale] != 0) return false;
    whole = m_units / powersOfTen[m_scale];
    return true;
}

void DecimalSum::addDecimal(Decimal term, bool negated) {
    if (m_inexact) return;
    const int scale = std::max(m_scale, term.scale);
    std::int64_t sum = m_units;
    const bool fits = scaleUp(sum, scale - m_scale) && scaleUp(term.units, scale - term.scale) &&
                      !(negated ? __builtin_sub_overflow(sum, term.units, &sum) : __builtin_add_overflow(sum, term.units, &sum));
    if (!fits) {
        m_inexact = true;
        return;
    }
    m_units = sum;
    m_scale = scale;
}

void DecimalSum::addFloating(double value) {
    const double sum = m_floating + value;
    if (std::abs(m_floating) >= std::abs(value))
        m_compensation += (m_floating - sum) + value;
    else
        m_compensation += (value - sum) + m_floating;
    m_floating = sum;
}

}  // namespace r214::data
