#pragma once

#include <QLocale>
#include <QString>

namespace r214::forms {

// The numeric edit's text rules, as pure functions of the text and the locale's separators.

// The value a text holds: its digits and first decimal separator, everything else skipped,
// negative when the text starts with "-" and holds a digit other than zero. Never fails.
double ParseNumberText(const QString& text, const QLocale& locale = QLocale());

// The value rounded (half away from zero) to the given decimals, without thousands separators.
QString fixedForm(double value, int decimals, const QLocale& locale = QLocale());

// The same with thousands separators.
QString groupedForm(double value, int decimals, const QLocale& locale = QLocale());

}  // namespace r214::forms
