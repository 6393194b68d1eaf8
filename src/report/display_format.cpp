#include "report/display_format.h"

#include "data/column_type.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace r214::report {

namespace {

bool isDateFormat(const QString& format) {
    return std::any_of(format.begin(), format.end(), [](QChar c) {
        const char16_t lower = c.unicode() | 0x20;
        return lower == u'd' || lower == u'y' || lower == u'h';
    });
}

bool isNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::SChar: return true;
    default: return false;
    }
}

// Delphi-style date masks in Qt's pattern language; text in quotes is kept as it stands.
QString qtDatePattern(const QString& format) {
    QString pattern;
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c) ++run;
        const QString letters(run, c);
        if (c == u'd' || c == u'y' || c == u's') {
            pattern += letters;
        } else if (c == u'm') {
            pattern += afterHour ? letters : letters.toUpper();
            afterHour = false;
        } else if (c == u'n') {
            pattern += QString(run, u'm');
        } else if (c == u'h') {
            pattern += QString(run, u'H');
            afterHour = true;
        } else if (c.isLetter()) {
            pattern += u'\'' + format.mid(i, run) + u'\'';
        } else {
            pattern += format.mid(i, run);
        }
        i += run;
    }
    return pattern;
}

}  // namespace

bool printsInFigures(const QVariant& value, const QString& format) {
    const int type = value.metaType().id();
    return !format.isEmpty() || isNumber(value) || type == QMetaType::QDateTime || type == QMetaType::QDate;
}

namespace {

// A number in the locale's separators, its thousands grouped or not. A locale with the default
// options (as the plant's is) is used as it is, its group separators dropped where unwanted: a
// page formats a thousand numbers, and a locale set to other options is a copy each time.
QString localeNumber(double value, char form, int precision, const QLocale& locale, bool grouped) {
    if (locale.numberOptions() == QLocale::DefaultNumberOptions) {
        QString text = locale.toString(value, form, precision);
        if (!grouped) text.remove(locale.groupSeparator());
        return text;
    }
    QLocale numbers = locale;
    numbers.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return numbers.toString(value, form, precision);
}

constexpr double powersOfTen[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Below this many units of the last decimal a scaled number is an exact integer of a double, and
// the double nearest to it over the scale prints back as that integer.
constexpr double largestExactUnits = 1e15;

// A number of units of its last decimal written in a locale's symbols: the integer digits in
// groups of three when grouped, the decimals after the decimal point.
QString fixedNumber(long long units, int decimals, bool grouped, QChar decimalPoint, QChar group, QChar minus) {
    char digits[24];  // the digits from the last one up, at least one before the decimals
    unsigned long long magnitude = units < 0 ? 0ULL - (unsigned long long)units : (unsigned long long)units;
    int count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (count <= decimals) digits[count++] = '0';
    QChar text[48];
    int length = 0;
    if (units < 0) text[length++] = minus;
    for (int i = count - 1; i >= decimals; --i) {
        text[length++] = QLatin1Char(digits[i]);
        const int after = i - decimals;  // integer digits still to come
        if (grouped && after > 0 && after % 3 == 0) text[length++] = group;
    }
    if (decimals > 0) text[length++] = decimalPoint;
    for (int i = decimals - 1; i >= 0; --i) text[length++] = QLatin1Char(digits[i]);
    return QString(text, length);
}

// How a locale writes fixed-point numbers, asked of it once: a page prints a figure on every line,
// and the locale's own writer costs several times what the figure's layout does. A locale that
// groups otherwise than in threes from the first thousand (or writes otherwise in any way the
// probes show) keeps its own writer.
struct FixedNumberWriter {
    QLocale locale;
    QChar decimalPoint;
    QChar group;
    QChar minus;
    bool writesAsTheLocale = false;

    explicit FixedNumberWriter(const QLocale& of) : locale(of) {
        // A symbol of more than one character is left to the locale's writer.
        const QString symbols[] = {of.decimalPoint(), of.groupSeparator(), of.negativeSign()};
        if (std::any_of(std::begin(symbols), std::end(symbols), [](const QString& symbol) { return symbol.size() != 1; }))
            return;
        decimalPoint = symbols[0][0];
        group = symbols[1][0];
        minus = symbols[2][0];
        const std::pair<long long, int> probes[] = {{-123456789, 2}, {12345, 1}, {1234567890123, 0}, {999, 2}, {-5, 3}};
        writesAsTheLocale = std::all_of(std::begin(probes), std::end(probes), [&](const std::pair<long long, int>& probe) {
            const auto [units, decimals] = probe;
            const double value = double(units) / powersOfTen[decimals];
            return write(units, decimals, false) == localeNumber(value, 'f', decimals, locale, false) &&
                   write(units, decimals, true) == localeNumber(value, 'f', decimals, locale, true);
        });
    }
    QString write(long long units, int decimals, bool grouped) const {
        return fixedNumber(units, decimals, grouped, decimalPoint, group, minus);
    }
};

const FixedNumberWriter& fixedNumberWriter(const QLocale& locale) {
    thread_local std::optional<FixedNumberWriter> known;
    if (!known || !(known->locale == locale)) known.emplace(locale);
    return *known;
}

}  // namespace

QString formatNumber(double value, const QString& format, const QLocale& locale) {
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    // Round half away from zero, as the mask does, and never print "-0,00".
    const bool tabled = decimals < int(std::size(powersOfTen));
    const double scale = tabled ? powersOfTen[decimals] : std::pow(10.0, decimals);
    const double units = std::round(value * scale);
    double rounded = units / scale;
    if (rounded == 0) rounded = 0;
    const bool grouped = format.contains(u',');
    if (tabled && std::abs(units) < largestExactUnits) {
        const FixedNumberWriter& writer = fixedNumberWriter(locale);
        if (writer.writesAsTheLocale) return writer.write(rounded == 0 ? 0 : (long long)units, decimals, grouped);
    }
    return localeNumber(rounded, 'f', decimals, locale, grouped);
}

QString formatDateTime(const QDateTime& value, const QString& format) {
    return value.toString(qtDatePattern(format));
}

QString formatValue(const QVariant& value, const QString& format, const QLocale& locale) {
    if (value.isNull()) return {};
    if (!format.isEmpty() && isDateFormat(format)) {
        const QDateTime moment = data::convertValue(value, data::DataType::DateTime).toDateTime();
        return moment.isValid() ? formatDateTime(moment, format) : value.toString();
    }
    if (isNumber(value)) {
        if (!format.isEmpty()) return formatNumber(value.toDouble(), format, locale);
        if (value.metaType().id() == QMetaType::Double) return localeNumber(value.toDouble(), 'g', 15, locale, false);
        return QString::number(value.toLongLong());
    }
    if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate)
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    return value.toString();
}

}  // namespace r214::report
