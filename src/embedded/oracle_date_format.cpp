#include "embedded/oracle_date_format.h"

#include "data/error.h"

#include <cctype>

namespace r214::embedded {

namespace {

void appendDigits(std::string& out, int value, int digits) {
    for (int divisor = digits == 4 ? 1000 : 10; divisor > 0; divisor /= 10) out += char('0' + value / divisor % 10);
}

[[noreturn]] void unknownFormat() { throw data::Error::database(QStringLiteral("ORA-01821: formato de data não reconhecido")); }

bool startsWithElement(std::string_view rest, std::string_view element) {
    if (rest.size() < element.size()) return false;
    for (size_t i = 0; i < element.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(rest[i])) != element[i]) return false;
    return true;
}

}  // namespace

bool parseStoredDate(std::string_view text, DateParts& parts) {
    const auto number = [&](size_t from, size_t length, int& value) {
        value = 0;
        for (size_t i = from; i < from + length; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    if (text.size() != 10 && text.size() != 19) return false;
    parts = DateParts{};
    bool ok = number(0, 4, parts.year) && number(5, 2, parts.month) && number(8, 2, parts.day);
    if (text.size() == 19) ok = ok && number(11, 2, parts.hour) && number(14, 2, parts.minute) && number(17, 2, parts.second);
    return ok && parts.month >= 1 && parts.month <= 12 && parts.day >= 1 && parts.day <= 31 && parts.hour < 24 &&
           parts.minute < 60 && parts.second < 60;
}

std::string formatOracleDate(const DateParts& date, std::string_view format) {
    const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    std::string out;
    out.reserve(format.size() + 4);
    for (size_t i = 0; i < format.size();) {
        const std::string_view rest = format.substr(i);
        const auto element = [&](std::string_view name) { return startsWithElement(rest, name); };
        if (rest[0] == '"') {
            const size_t close = rest.find('"', 1);
            if (close == std::string_view::npos) unknownFormat();
            out += rest.substr(1, close - 1);
            i += close + 1;
        } else if (!std::isalnum(static_cast<unsigned char>(rest[0]))) {
            out += rest[0];
            ++i;
        } else if (element("YYYY")) {  // longer elements first: HH24 is not HH followed by 24
            appendDigits(out, date.year, 4);
            i += 4;
        } else if (element("HH24")) {
            appendDigits(out, date.hour, 2);
            i += 4;
        } else if (element("HH12")) {
            appendDigits(out, hour12, 2);
            i += 4;
        } else if (element("YY")) {
            appendDigits(out, date.year % 100, 2);
            i += 2;
        } else if (element("MM")) {
            appendDigits(out, date.month, 2);
            i += 2;
        } else if (element("DD")) {
            appendDigits(out, date.day, 2);
            i += 2;
        } else if (element("HH")) {
            appendDigits(out, hour12, 2);
            i += 2;
        } else if (element("MI")) {
            appendDigits(out, date.minute, 2);
            i += 2;
        } else if (element("SS")) {
            appendDigits(out, date.second, 2);
            i += 2;
        } else {
            unknownFormat();
        }
    }
    return out;
}

}  // namespace r214::embedded
