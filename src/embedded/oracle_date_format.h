#pragma once

#include <string>
#include <string_view>

namespace r214::embedded {

struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads a stored date, "yyyy-MM-dd HH:mm:ss" or the date alone; false for anything else.
bool parseStoredDate(std::string_view text, DateParts& parts);

// Formats a date with an Oracle date format model (the elements YYYY, YY, MM, DD, HH24, HH12,
// HH, MI, SS in any letter case, punctuation and "quoted text" as they stand). Throws a
// database error for an element it does not know. Works on bytes: it runs once per row of a
// report query.
std::string formatOracleDate(const DateParts& date, std::string_view format);

}  // namespace r214::embedded
