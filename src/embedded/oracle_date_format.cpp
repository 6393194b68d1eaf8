#include "embedded/oracle_date_format.h"

#include "data/database_error.h"

namespace r214::embedded {

namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString formatOracleDate(const QDateTime& moment, const QString& format) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // Longer elements first, so HH24 is not read as HH followed by 24.
    const std::pair<QStringView, QString> elements[] = {
        {u"YYYY", QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))},
        {u"HH24", twoDigits(time.hour())},
        {u"HH12", twoDigits(hour12)},
        {u"YY", twoDigits(date.year() % 100)},
        {u"MM", twoDigits(date.month())},
        {u"DD", twoDigits(date.day())},
        {u"HH", twoDigits(hour12)},
        {u"MI", twoDigits(time.minute())},
        {u"SS", twoDigits(time.second())},
    };
    QString out;
    for (int i = 0; i < format.size();) {
        const QStringView rest = QStringView(format).mid(i);
        if (!rest[0].isLetterOrNumber()) {
            if (rest[0] == u'"') {
                const int close = int(rest.indexOf(u'"', 1));
                if (close < 0) throw data::DatabaseError(QStringLiteral("ORA-01821: date format not recognized"));
                out += rest.mid(1, close - 1);
                i += close + 1;
                continue;
            }
            out += rest[0];
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& [element, text] : elements) {
            if (rest.startsWith(element, Qt::CaseInsensitive)) {
                out += text;
                i += int(element.size());
                matched = true;
                break;
            }
        }
        if (!matched) throw data::DatabaseError(QStringLiteral("ORA-01821: date format not recognized"));
    }
    return out;
}

}  // namespace r214::embedded
