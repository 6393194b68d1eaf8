#include "reports/thread_c_locale.h"

#include "data/error.h"

namespace r214::reports {

// The C runtime gives a thread a locale of its own once asked to; setlocale then changes that
// thread's alone.
ThreadCLocale::ThreadCLocale() : m_previousMode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    if (m_previousMode == -1)
        throw data::Error::internal(QStringLiteral("Não foi possível criar a localidade C para a gravação da planilha."));
    m_previousName = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C");
}

ThreadCLocale::~ThreadCLocale() {
    setlocale(LC_ALL, m_previousName.c_str());
    _configthreadlocale(m_previousMode);
}

}  // namespace r214::reports
