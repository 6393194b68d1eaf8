#include "report/bundled_fonts.h"

namespace r214::report {

// On Linux the fonts are the distribution's (fonts-liberation, fonts-dejavu-core), found
// through its font configuration.
void registerBundledFonts() {}

QString missingFontAdvice(const char* debianPackage) {
    return QStringLiteral("Instale o pacote %1.").arg(QLatin1String(debianPackage));
}

}  // namespace r214::report
