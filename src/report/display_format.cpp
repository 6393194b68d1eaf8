#include "report/display_format.h"

#include "data/column_type.h"

#include <QDateTime>
#include <cmath>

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

QString formatNumber(double value, const QString& format, const QLocale& locale) {
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    QLocale numbers = locale;
    numbers.setNumberOptions(format.contains(u',') ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    // Round half away from zero, as the mask does, and never print "-0,00".
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;
    return numbers.toString(rounded, 'f', decimals);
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
        if (value.metaType().id() == QMetaType::Double) {
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            return plain.toString(value.toDouble(), 'g', 15);
        }
        return QString::number(value.toLongLong());
    }
    if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate)
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    return value.toString();
}

}  // namespace r214::report
