#include "reports/thread_c_locale.h"

namespace r214::reports {

// A C runtime that can give a thread a locale of its own is asked to; setlocale then changes
// that thread's alone. MinGW's runtime, on msvcrt.dll, cannot (the call answers -1): there the
// locale is the process's, which stays "C" unless the host chose another (Qt sets none on
// Windows), and only when it did are its numbers set to C while the caller writes.
ThreadCLocale::ThreadCLocale() : m_previousMode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    const int category = m_previousMode == -1 ? LC_NUMERIC : LC_ALL;
    const char* current = setlocale(category, nullptr);
    m_previousName = current ? current : "C";
    if (m_previousName != "C") setlocale(category, "C");
}

ThreadCLocale::~ThreadCLocale() {
    if (m_previousName != "C") setlocale(m_previousMode == -1 ? LC_NUMERIC : LC_ALL, m_previousName.c_str());
    if (m_previousMode != -1) _configthreadlocale(m_previousMode);
}

}  // namespace r214::reports
