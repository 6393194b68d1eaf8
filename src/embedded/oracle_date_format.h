#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace r214::embedded {

struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads a stored date, "yyyy-MM-dd HH:mm:ss" or the date alone; false for anything else.
bool parseStoredDate(std::string_view text, DateParts& parts);

// An Oracle date format model (the elements YYYY, YY, MM, DD, HH24, HH12, HH, MI, SS in any
// letter case, punctuation and "quoted text" as they stand), read once and then applied to many
// dates: a report query formats a date on every row. Works on bytes.
class OracleDateFormat {
public:
    // Throws a database error for an element it does not know.
    explicit OracleDateFormat(std::string_view model);

    std::string format(const DateParts& date) const;

private:
    enum class Element { Text, Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second };
    struct Step {
        Element element;
        std::string text;  // of a Text step
    };
    std::vector<Step> m_steps;
};

}  // namespace r214::embedded
