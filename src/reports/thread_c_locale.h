#pragma once

#include <locale.h>
#include <string>

namespace r214::reports {

// While it lives, the calling thread formats and reads numbers, and everything else a C library
// takes from the locale, as the C locale does (a decimal point, no grouping), whatever locale the
// process runs in. It is for C code that writes file formats with printf, such as the XLSX
// writer, whose files must be the same bytes on every host. The process's locale and every other
// thread stay as they are: a host's locale is the host's (but for a Windows C runtime without a
// locale per thread, where a host's own choice of numbers yields for that while). Made and
// destroyed on one thread; one file per platform implements it.
class ThreadCLocale {
public:
    ThreadCLocale();
    ~ThreadCLocale();
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

private:
#ifdef _WIN32
    int m_previousMode;          // whether the thread had a locale of its own before; -1: none can
    std::string m_previousName;  // the locale before, put back at the end
#else
    locale_t m_locale;
    locale_t m_previous;  // the thread's locale before, put back at the end
#endif
};

}  // namespace r214::reports
