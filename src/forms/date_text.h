#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace r214::forms {

// The day a typed date plainly means: day, month and year separated by "/" (one or two digits
// for the day and the month, two or four for the year), or the digits alone as ddmmyy or
// ddmmyyyy; a two-digit year is 20yy. Blanks at either end do not count. None for any other
// text and for a day the calendar does not have (31/02/2026): such a text names no day.
std::optional<QDate> typedDate(const QString& text);

}  // namespace r214::forms
