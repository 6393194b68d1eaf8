/*
 * Decides whether a cell can skip the general conversion, and formats numbers without a locale.
 * The text and number readers look at both the kind the engine delivered and the column's type,
 * and return nothing for a pairing they do not cover. Formatting goes through a scaled integer and
 * a stack buffer, so the output array is touched only once the whole number is made.
 */
#include "reports/export_cells.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace r214::reports {

using Kind = data::CellView::Kind;
using data::DataType;

std::optional<QByteArrayView> plainText(const data::CellView& cell, DataType type) {
    if (cell.kind != Kind::Text || (type != DataType::String && type != DataType::Unknown)) return std::nullopt;
    // QString::fromUtf8 drops a byte order mark in front.
    if (cell.text.startsWith("\xEF\xBB\xBF")) return std::nullopt;
    // The first byte of 0x80 or above settles the matter, since isValidUtf8 then judges the whole
    // text. Text without one is ASCII and needs no such check.
    for (const char c : cell.text)
        if (static_cast<unsigned char>(c) >= 0x80) return cell.text.isValidUtf8() ? std::optional(cell.text) : std::nullopt;
    return cell.text;
}

int utf16Length(QByteArrayView utf8) {
    int units = 0;
    for (const char c : utf8) {
        // Unsigned, because a plain char may be negative and would fail the comparison with 0xF0.
        // "é" takes two bytes and counts 1; a four-byte emoji counts 2.
        const auto byte = static_cast<unsigned char>(c);
        // A continuation byte adds nothing; a four-byte sequence is a surrogate pair.
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

std::optional<double> plainNumber(const data::CellView& cell, DataType type) {
    switch (cell.kind) {
    case Kind::Integer:
        switch (type) {
        case DataType::Unknown:
        case DataType::Bcd:
        case DataType::Int64:
        case DataType::FmtBcd:
        case DataType::Double: return double(cell.integer);
        case DataType::SByte:
        case DataType::Int16:
        case DataType::Int32:
            // The query reads these as an int.
            if (cell.integer < std::numeric_limits<int>::min() || cell.integer > std::numeric_limits<int>::max())
                return std::nullopt;
            return double(cell.integer);
        default: return std::nullopt;
        }
    case Kind::Real:
        if (type == DataType::Unknown || type == DataType::FmtBcd || type == DataType::Double) return cell.real;
        return std::nullopt;
    default: return std::nullopt;
    }
}

bool appendFixed(QByteArray& out, double value, int decimals, char decimalMark) {
    static constexpr double scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    static constexpr qint64 divisors[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimals < 0 || decimals > 6) return false;
    // Scaled and rounded as formatNumber does. Below 1e12 units the double formatNumber prints
    // lies within far less than half a unit of the decimal it stands for, so these are its digits.
    const double units = std::round(value * scales[decimals]);
    // Written as a negated "less than" so that NaN, which fails any comparison, is declined along
    // with infinities and large values.
    if (!(std::fabs(units) < 1e12)) return false;
    // The integer has no negative zero: -0.004 with two decimals rounds to -0.0, becomes 0 here
    // and is written "0.00" without a sign.
    const qint64 whole = qint64(units);
    const qint64 magnitude = whole < 0 ? -whole : whole;
    // Ample room: below 1e12 units there are at most 12 digits, a sign and a mark.
    char digits[24];
    char* end = digits;
    if (whole < 0) *end++ = '-';
    end = std::to_chars(end, std::end(digits), magnitude / divisors[decimals]).ptr;
    if (decimals > 0) {
        *end++ = decimalMark;
        qint64 fraction = magnitude % divisors[decimals];
        // Filled from the last place backwards, which keeps leading zeros: -12.05 is -1205 units,
        // giving "-12", the mark, then 5 as "05".
        for (int place = decimals - 1; place >= 0; --place) {
            end[place] = char('0' + fraction % 10);
            fraction /= 10;
        }
        end += decimals;
    }
    out.append(digits, end - digits);
    return true;
}

bool isPlainTime(QByteArrayView text) {
    // The length is tested first, so the fixed positions read here and below exist.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    int parts[3];
    for (int part = 0; part < 3; ++part) {
        const char tens = text[part * 3];
        const char ones = text[part * 3 + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return false;
        parts[part] = (tens - '0') * 10 + (ones - '0');
    }
    return parts[0] < 24 && parts[1] < 60 && parts[2] < 60;
}

}  // namespace r214::reports
