/*
 * Holds the export's quick conversions of cell values against the general ones they stand in for.
 * A quick conversion either gives exactly the general result or declines, with false, an empty
 * optional or a null pointer, so that the caller can take the general way. The tests therefore
 * check both sides: the value when one is given, and that the unsuitable cells are declined. Where
 * they can, they work out the expected value by the general way itself instead of writing it down.
 */
#include "report/display_format.h"
#include "reports/export_cells.h"

#include <QRandomGenerator>
#include <QTime>
#include <gtest/gtest.h>
#include <cmath>
#include <iomanip>
#include <limits>

using namespace r214;
using data::CellView;
using data::DataType;

namespace {

// What the general way writes for a number: formatNumber with the C locale, the decimal point
// swapped for the mark.
QByteArray formatted(double value, int decimals, char mark) {
    // Serves 0 and 2 decimals only: any count other than 0 is written with two. The C locale makes
    // the point the one character to swap.
    QString text = report::formatNumber(value, decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.00"), QLocale::c());
    return text.replace(u'.', QChar(mark)).toUtf8();
}

// The cell only views the bytes, so the array passed in must outlive it. A temporary lasts until
// the end of the full expression, which is enough for a direct call.
CellView textCell(const QByteArray& bytes) { return {CellView::Kind::Text, 0, 0, QByteArrayView(bytes)}; }

}  // namespace

TEST(ExportCells, AppendFixedWritesWhatTheGeneralWayWrites) {
    // Chosen for rounding: 0.125 is an exact half at two decimals, 2.675 and 1.005 are stored
    // slightly below the half they look like, 999.995 may carry into another digit, and -0.004
    // rounds to a zero whose sign matters.
    std::vector<double> values = {0,        -0.0,     0.004,    -0.004,   0.005,     -0.005,  119.875, 270.125,  -12.5,
                                  1e-300,   99.995,   999.995,  0.125,    2.675,     1.005,   1234567.891, -987654.3215,
                                  4e9,      9.99e9,   -9.99e9,  0.5,      1.5,       -1.5,    2.5,     123456789012.0};
    // Weights and counts of every size, halves and near-halves among them.
    QRandomGenerator random(214);
    // The seed is fixed, so a failing value comes up again on the next run. The exponents go from
    // -3 to 10, as the upper bound is excluded, and subtracting 0.3 makes about three values in
    // ten negative.
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, random.bounded(-3, 11));
        values.push_back((random.generateDouble() - 0.3) * magnitude);
        // A value of up to three decimals plus 0.005. When the third decimal is 0, as in 12.34,
        // the sum 12.345 lies at or next to a half of the second decimal.
        values.push_back(std::round(random.generateDouble() * 100000) / 1000 + 0.005);
    }
    for (const double value : values)
        for (const int decimals : {0, 2})
            for (const char mark : {'.', ','}) {
                QByteArray quick;
                // 123456789012 with two decimals is about 1.2e13 units and may be declined. With
                // none it is about 1.2e11 and must be written.
                if (!reports::appendFixed(quick, value, decimals, mark)) {
                    // Declined only where the units pass 1e12.
                    EXPECT_GE(std::fabs(std::round(value * std::pow(10.0, decimals))), 1e12) << value;
                    continue;
                }
                ASSERT_EQ(quick, formatted(value, decimals, mark)) << std::setprecision(17) << value << " " << decimals;
            }
    for (const double unwritable : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(), 1e300}) {
        // The buffer already holds something, as an export line under way does. A declined call
        // must leave it untouched, so that the general way can append to it.
        QByteArray quick("x");
        EXPECT_FALSE(reports::appendFixed(quick, unwritable, 2, ','));
        EXPECT_EQ(quick, "x");
    }
}

TEST(ExportCells, PlainTextTakesExactlyTheBytesAQStringKeeps) {
    struct Case {
        const char* meaning;
        QByteArray bytes;
    };
    // Some literals are split after a hex escape because a following b would be read as one more
    // hex digit. The one with a NUL gives its length, since it would otherwise end there.
    const Case cases[] = {
        {"plain ASCII", "Nelore"},
        {"empty", ""},
        {"accents", "Tipificação"},
        {"a character outside the basic plane", "boi \xF0\x9F\x90\x82"},
        {"a byte order mark", "\xEF\xBB\xBFNelore"},
        {"control characters and a NUL", QByteArray("a\x01" "b\0c", 5)},
        {"a lone continuation byte", "a\x80" "b"},
        {"an overlong NUL", "a\xC0\x80"},
        {"an encoded surrogate", "\xED\xA0\x80"},
        {"a sequence cut short", "a\xE2\x82"},
        {"past the last code point", "\xF4\x90\x80\x80"},
        {"Latin-1, not UTF-8", "Padr\xE3o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        const QString general = QString::fromUtf8(c.bytes);
        const auto quick = reports::plainText(textCell(c.bytes), DataType::String);
        // Only bytes that survive the round trip are plain. A malformed sequence comes back as a
        // replacement character, and a leading byte order mark is dropped by fromUtf8, so both
        // must be declined.
        EXPECT_EQ(quick.has_value(), general.toUtf8() == c.bytes);
        if (!quick) continue;
        EXPECT_EQ(*quick, c.bytes);
        // The length counts UTF-16 units, not bytes: the case outside the basic plane has 4 + 4 =
        // 8 bytes but 4 + 2 = 6 units.
        EXPECT_EQ(reports::utf16Length(*quick), general.size());
        EXPECT_EQ(reports::plainText(textCell(c.bytes), DataType::Unknown), quick);
    }
    // A text the query would convert, or a number, goes the general way.
    EXPECT_FALSE(reports::plainText(textCell("12"), DataType::Double));
    EXPECT_FALSE(reports::plainText({CellView::Kind::Integer, 12}, DataType::String));
    EXPECT_FALSE(reports::plainText({}, DataType::String));
}

TEST(ExportCells, PlainNumberReadsWhatQVariantToDoubleReads) {
    using Kind = CellView::Kind;
    struct Case {
        const char* meaning;
        CellView cell;
        DataType type;
        std::optional<double> number;
    };
    // The same cell is read or declined according to its column. 1 << 40 is 1,099,511,627,776,
    // past the 2,147,483,647 an int can hold, and 2.5 in a whole column is declined because the
    // general way would not give 2.5.
    const Case cases[] = {
        {"a whole number of a whole column", {Kind::Integer, 42}, DataType::Bcd, 42.0},
        {"a whole number of an int column", {Kind::Integer, 42}, DataType::Int32, 42.0},
        {"a whole number too large for an int column", {Kind::Integer, qint64(1) << 40}, DataType::Int32, std::nullopt},
        {"a whole number of a decimal column", {Kind::Integer, 7}, DataType::Double, 7.0},
        {"a decimal of a decimal column", {Kind::Real, 0, 270.125}, DataType::FmtBcd, 270.125},
        {"a decimal of an untyped column", {Kind::Real, 0, -12.5}, DataType::Unknown, -12.5},
        {"a decimal of a whole column, which the query truncates", {Kind::Real, 0, 2.5}, DataType::Bcd, std::nullopt},
        {"a text", {Kind::Text, 0, 0, "12"}, DataType::Unknown, std::nullopt},
        {"nothing", {Kind::Null}, DataType::Double, std::nullopt},
        {"what the engine holds otherwise", {}, DataType::Double, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(reports::plainNumber(c.cell, c.type), c.number) << c.meaning;
}

TEST(ExportCells, APlainTimeIsOneTheGeneralWayGivesBackAsItIs) {
    struct Case {
        const char* text;
        bool plain;
    };
    // Both the shape and the ranges count: exactly two digits in each part, colons between them
    // and nothing after, with hours to 23 and minutes and seconds to 59.
    const Case cases[] = {{"06:05:09", true},  {"00:00:00", true},  {"23:59:59", true},  {"24:00:00", false},
                          {"06:60:00", false}, {"06:05:60", false}, {"6:05:09", false},  {"06-05-09", false},
                          {"06:05:09 ", false}, {"", false},        {"0a:05:09", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(reports::isPlainTime(c.text), c.plain) << c.text;
        // A time accepted as plain must also come back unchanged from parsing and formatting by
        // QTime.
        if (c.plain) {
            EXPECT_EQ(QTime::fromString(QLatin1String(c.text), QStringLiteral("HH:mm:ss")).toString(QStringLiteral("HH:mm:ss")),
                      QLatin1String(c.text));
        }
    }
}

TEST(ExportCells, ARepeatedValueIsFoundAndAnotherIsNot) {
    reports::RepeatedCell<QByteArray> repeated;
    const QByteArray day("2026-12-15 00:00:00");
    // Before anything is remembered, find gives a null pointer and not an empty value.
    EXPECT_EQ(repeated.find(textCell(day)), nullptr);
    EXPECT_EQ(repeated.remember(textCell(day), "15/12/2026"), "15/12/2026");
    const QByteArray sameDay = day;  // other bytes, the same text
    // Stops here on a null pointer, which the next check would dereference.
    ASSERT_NE(repeated.find(textCell(sameDay)), nullptr);
    EXPECT_EQ(*repeated.find(textCell(sameDay)), "15/12/2026");
    EXPECT_EQ(repeated.find(textCell("2026-12-16 00:00:00")), nullptr);
    // A number or an empty cell must not be taken for the remembered text.
    EXPECT_EQ(repeated.find({CellView::Kind::Real, 0, 46006.0}), nullptr);
    EXPECT_EQ(repeated.find({}), nullptr);
}
