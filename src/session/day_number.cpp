/*
 * Converts both ways between a QDateTime and a day count, measured from one shared epoch.
 */
#include "session/day_number.h"

#include <cmath>

namespace r214::session {

namespace {

const QDate epoch(1899, 12, 30);
constexpr double millisecondsPerDay = 86400000.0;

}  // namespace

// 1 January 1900 at 06:00 is 2 + 0.25 = 2.25.
double toDayNumber(const QDateTime& moment) {
    return double(epoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / millisecondsPerDay;
}

QDateTime fromDayNumber(double dayNumber) {
    // Rounding down keeps the time positive before the epoch: -1.25 is day -2 plus 0.75, or 18:00.
    const double days = std::floor(dayNumber);
    const auto milliseconds = qint64(std::llround((dayNumber - days) * millisecondsPerDay));
    return QDateTime(epoch.addDays(qint64(days)), QTime(0, 0)).addMSecs(milliseconds);
}

}  // namespace r214::session
