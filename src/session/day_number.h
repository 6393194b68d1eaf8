#pragma once

#include <QDateTime>

namespace r214::session {

// Date-times as the host and the library exchange them: days since 30 December 1899, the time
// of day as the fraction.
double toDayNumber(const QDateTime& moment);
QDateTime fromDayNumber(double dayNumber);

}  // namespace r214::session
