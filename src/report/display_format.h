#pragma once

#include "report/plant_locale.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace r214::report {

// Formats a value with a template's display format, using the given locale's separators:
// numbers with "#,##0.00"-style masks (grouping when the mask has ",", as many decimals as it
// has after "."), dates and times with "dd/mm/yyyy hh:mm"-style masks (m after h is minutes).
// Without a format, numbers and dates take the locale's plain forms.
QString formatValue(const QVariant& value, const QString& format, const QLocale& locale = plantLocale());

// Whether a value prints in figures: a number or a date, or any value under a display format.
bool printsInFigures(const QVariant& value, const QString& format);

QString formatNumber(double value, const QString& format, const QLocale& locale = plantLocale());
QString formatDateTime(const QDateTime& value, const QString& format);

}  // namespace r214::report
