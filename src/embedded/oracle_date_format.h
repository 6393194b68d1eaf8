#pragma once

#include <QDate>
#include <QTime>
#include <QString>

namespace r214::embedded {

// Formats a date-time with an Oracle date format model (the elements YYYY, YY, MM, DD, HH24,
// HH12, HH, MI, SS in any letter case, punctuation and "quoted text" as they stand). Throws
// DatabaseError for an element it does not know.
QString formatOracleDate(QDate date, QTime time, const QString& format);

}  // namespace r214::embedded
