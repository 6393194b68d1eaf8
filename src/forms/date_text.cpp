#include "forms/date_text.h"

#include <QRegularExpression>

namespace r214::forms {

std::optional<QDate> typedDate(const QString& text) {
    // ASCII digits only: a digit of another script is no part of a date a clerk types.
    static const QRegularExpression withSlashes(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{2}|[0-9]{4})$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{2}|[0-9]{4})$"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = withSlashes.match(trimmed);
    if (!match.hasMatch()) match = digitsOnly.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    const QString year = match.captured(3);
    const QDate date(year.toInt() + (year.size() == 2 ? 2000 : 0), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace r214::forms
