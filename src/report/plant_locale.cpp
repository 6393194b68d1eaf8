#include "report/plant_locale.h"

namespace r214::report {

QLocale plantLocale() {
    const QLocale chosen;
    if (chosen.language() != QLocale::C) return chosen;
    // Made once: every figure a page prints asks for it.
    static const QLocale brazilian(QLocale::Portuguese, QLocale::Brazil);
    return brazilian;
}

}  // namespace r214::report
