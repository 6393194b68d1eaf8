#include "forms/number_text.h"

#include <cmath>

namespace r214::forms {

namespace {

QString formatted(double value, int decimals, QLocale locale, bool grouped) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0"
    locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return locale.toString(rounded, 'f', decimals);
}

}  // namespace

double ParseNumberText(const QString& text, const QLocale& locale) {
    const QString separator = locale.decimalPoint();
    QString digits = QStringLiteral("0");
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
        } else if (!hasSeparator && QString(c) == separator) {
            digits += u'.';
            hasSeparator = true;
        }
    }
    const double value = digits.toDouble();
    return digits != u"0" && text.startsWith(u'-') ? -value : value;
}

QString fixedForm(double value, int decimals, const QLocale& locale) { return formatted(value, decimals, locale, false); }

QString groupedForm(double value, int decimals, const QLocale& locale) { return formatted(value, decimals, locale, true); }

}  // namespace r214::forms
