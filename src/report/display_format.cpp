#include "report/display_format.h"

#include "data/column_type.h"

#include <QDateTime>
#include <cmath>
#include <iterator>

namespace r214::report {

namespace {

bool isDateFormat(const QString& format) {
    return format.contains(u'd', Qt::CaseInsensitive) || format.contains(u'y', Qt::CaseInsensitive) ||
           format.contains(u'h', Qt::CaseInsensitive);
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

}  // namespace

QString formatNumber(double value, const QString& format, const QLocale& locale) {
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    // Round half away from zero, as the mask does, and never print "-0,00".
    constexpr double powersOfTen[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double scale = decimals < int(std::size(powersOfTen)) ? powersOfTen[decimals] : std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;
    return localeNumber(rounded, 'f', decimals, locale, format.contains(u','));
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
