#include "report/display_format.h"

#include <gtest/gtest.h>
#include <optional>

using namespace r214::report;

namespace {

// Each case runs in its own process, so the default locale a case sets ends with it.
struct LocaleCase {
    const char* name;
    std::optional<QLocale> chosen;  // none: the process's own, C or Brazilian as CTest runs it
    const char* weight;
};

}  // namespace

TEST(PlantLocale, FiguresFollowTheChosenLocaleAndABlankOneMeansTheBrazilianForms) {
    const LocaleCase cases[] = {
        {"the process's own settings, none or Brazilian", std::nullopt, "27.881.028,70"},
        {"C chosen means none chosen", QLocale::c(), "27.881.028,70"},
        {"an English choice is followed", QLocale(QLocale::English, QLocale::UnitedStates), "27,881,028.70"},
        {"a German choice is followed", QLocale(QLocale::German, QLocale::Germany), "27.881.028,70"},
    };
    // A program that runs every case in one process (as under Wine) may come here with a default
    // an earlier case chose: the process's own settings are the system's.
    QLocale::setDefault(QLocale::system());
    for (const LocaleCase& c : cases) {
        if (c.chosen) QLocale::setDefault(*c.chosen);
        EXPECT_EQ(formatValue(27881028.7, QStringLiteral("#,##0.00")), QLatin1String(c.weight)) << c.name;
    }
}
