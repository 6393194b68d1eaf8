/*
 * Compiles a date format model once into a list of steps and then runs that list over each date.
 * The constructor splits the model into literal text and date elements and throws on a letter or
 * digit that begins no element it knows, so format has no error path of its own. parseStoredDate
 * supplies the numeric DateParts that format prints, and format does not check their ranges again.
 */
#include "embedded/oracle_date_format.h"

#include "data/error.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace r214::embedded {

namespace {

// Writes value with leading zeros, taking one digit for each power of ten: 7 in two digits gives
// 07. A digits argument other than 4 means two, and higher digits are dropped, so 123 would give
// 23.
void appendDigits(std::string& out, int value, int digits) {
    for (int divisor = digits == 4 ? 1000 : 10; divisor > 0; divisor /= 10) out += char('0' + value / divisor % 10);
}

[[noreturn]] void unknownFormat() { throw data::Error::database(QStringLiteral("ORA-01821: formato de data não reconhecido")); }

// Only the text is raised to upper case, so element must already be in capitals. The cast keeps
// bytes above 127 from reaching toupper as negative numbers, which it does not accept.
bool startsWithElement(std::string_view rest, std::string_view element) {
    if (rest.size() < element.size()) return false;
    for (size_t i = 0; i < element.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(rest[i])) != element[i]) return false;
    return true;
}

}  // namespace

bool parseStoredDate(std::string_view text, DateParts& parts) {
    // Reads length digits from a fixed place. It does no bounds check of its own and relies on the
    // size test below having run first.
    const auto number = [&](size_t from, size_t length, int& value) {
        value = 0;
        for (size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    if (text.size() != 10 && text.size() != 19) return false;
    // Clears what an earlier call left, so a date alone comes out as midnight. When the result is
    // false, parts may hold some of the new numbers.
    parts = DateParts{};
    bool ok = number(0, 4, parts.year) && number(5, 2, parts.month) && number(8, 2, parts.day);
    if (text.size() == 19) ok = ok && number(11, 2, parts.hour) && number(14, 2, parts.minute) && number(17, 2, parts.second);
    return ok && parts.month >= 1 && parts.month <= 12 && parts.day >= 1 && parts.day <= 31 && parts.hour < 24 &&
           parts.minute < 60 && parts.second < 60;
}

OracleDateFormat::OracleDateFormat(std::string_view model) {
    // Adds to the Text step at the end of the list or opens one, so a run of punctuation and
    // quoted text becomes a single step. DD/MM gives three steps: Day, the text / and Month.
    const auto text = [&](std::string_view piece) {
        if (m_steps.empty() || m_steps.back().element != Element::Text) m_steps.push_back({Element::Text, {}});
        m_steps.back().text += piece;
    };
    // Longer elements first: HH24 is not HH followed by 24.
    static constexpr std::pair<std::string_view, Element> elements[] = {
        {"YYYY", Element::Year4}, {"HH24", Element::Hour24}, {"HH12", Element::Hour12}, {"YY", Element::Year2},
        {"MM", Element::Month},   {"DD", Element::Day},      {"HH", Element::Hour12},   {"MI", Element::Minute},
        {"SS", Element::Second},
    };
    for (size_t i = 0; i < model.size();) {
        const std::string_view rest = model.substr(i);
        if (rest[0] == '"') {
            // The position counts from the opening quote. For "de" it is 3, so two characters are
            // kept and four are skipped.
            const size_t close = rest.find('"', 1);
            if (close == std::string_view::npos) unknownFormat();
            text(rest.substr(1, close - 1));
            i += close + 1;
        } else if (!std::isalnum(static_cast<unsigned char>(rest[0]))) {
            text(rest.substr(0, 1));
            ++i;
        } else {
            // The first match wins, so the order of the table decides. YYY is read as YY, and the
            // Y left over then matches nothing and throws.
            const auto known = std::find_if(std::begin(elements), std::end(elements),
                                            [&](const auto& element) { return startsWithElement(rest, element.first); });
            if (known == std::end(elements)) unknownFormat();
            m_steps.push_back({known->second, {}});
            i += known->first.size();
        }
    }
}

std::string OracleDateFormat::format(const DateParts& date) const {
    // Midnight and noon both show as 12, and 13 shows as 1.
    const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    std::string out;  // a time or a date fits the string's own buffer: no allocation per row
    for (const Step& step : m_steps) {
        switch (step.element) {
        case Element::Text: out += step.text; break;
        case Element::Year4: appendDigits(out, date.year, 4); break;
        case Element::Year2: appendDigits(out, date.year % 100, 2); break;
        case Element::Month: appendDigits(out, date.month, 2); break;
        case Element::Day: appendDigits(out, date.day, 2); break;
        case Element::Hour24: appendDigits(out, date.hour, 2); break;
        case Element::Hour12: appendDigits(out, hour12, 2); break;
        case Element::Minute: appendDigits(out, date.minute, 2); break;
        case Element::Second: appendDigits(out, date.second, 2); break;
        }
    }
    return out;
}

}  // namespace r214::embedded
