#include "embedded/oracle_date_format.h"

#include "data/database_error.h"

namespace r214::embedded {

namespace {

void appendDigits(QString& out, int value, int digits) {
    for (int divisor = digits == 4 ? 1000 : 10; divisor > 0; divisor /= 10) out += QChar(u'0' + value / divisor % 10);
}

[[noreturn]] void unknownFormat() { throw data::DatabaseError(QStringLiteral("ORA-01821: date format not recognized")); }

}  // namespace

// Called once per row of a report query, so it formats in place without building strings for
// elements the format does not use.
QString formatOracleDate(QDate date, QTime time, const QString& format) {
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    QString out;
    out.reserve(format.size());
    for (int i = 0; i < format.size();) {
        const QStringView rest = QStringView(format).mid(i);
        const auto element = [&](QStringView name) { return rest.startsWith(name, Qt::CaseInsensitive); };
        if (rest[0] == u'"') {
            const int close = int(rest.indexOf(u'"', 1));
            if (close < 0) unknownFormat();
            out += rest.mid(1, close - 1);
            i += close + 1;
        } else if (!rest[0].isLetterOrNumber()) {
            out += rest[0];
            ++i;
        } else if (element(u"YYYY")) {  // longer elements first: HH24 is not HH followed by 24
            appendDigits(out, date.year(), 4);
            i += 4;
        } else if (element(u"HH24")) {
            appendDigits(out, time.hour(), 2);
            i += 4;
        } else if (element(u"HH12")) {
            appendDigits(out, hour12, 2);
            i += 4;
        } else if (element(u"YY")) {
            appendDigits(out, date.year() % 100, 2);
            i += 2;
        } else if (element(u"MM")) {
            appendDigits(out, date.month(), 2);
            i += 2;
        } else if (element(u"DD")) {
            appendDigits(out, date.day(), 2);
            i += 2;
        } else if (element(u"HH")) {
            appendDigits(out, hour12, 2);
            i += 2;
        } else if (element(u"MI")) {
            appendDigits(out, time.minute(), 2);
            i += 2;
        } else if (element(u"SS")) {
            appendDigits(out, time.second(), 2);
            i += 2;
        } else {
            unknownFormat();
        }
    }
    return out;
}

}  // namespace r214::embedded
