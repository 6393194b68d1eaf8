#pragma once

#include <QString>

namespace r214::report {

// Makes the report's own font files known to Qt, once, before the first font is looked up. The
// pages must come out the same on every system, so they are drawn with the same files
// everywhere. One file per platform implements it.
void registerBundledFonts();

// What the user is told to do when a font the report draws with is missing.
QString missingFontAdvice(const char* debianPackage);

}  // namespace r214::report
