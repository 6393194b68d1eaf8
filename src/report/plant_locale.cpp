#include "report/plant_locale.h"

namespace r214::report {

QLocale plantLocale() {
    const QLocale chosen;
    if (chosen.language() != QLocale::C) return chosen;
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

}  // namespace r214::report
