#pragma once

#include <QLocale>

namespace r214::report {

// The locale figures are shown in: the one the user chose, or Brazilian Portuguese where the
// process has none (the C or POSIX locale, as under cron or a service), since that is what the
// plant reads and the dates beside the figures are Brazilian anyway.
QLocale plantLocale();

}  // namespace r214::report
