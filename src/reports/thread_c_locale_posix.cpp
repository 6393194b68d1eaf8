/*
 * Gives the calling thread its own C locale through uselocale, then reinstates the earlier one on
 * destruction.
 */
#include "reports/thread_c_locale.h"

#include "data/error.h"

namespace r214::reports {

ThreadCLocale::ThreadCLocale() : m_locale(newlocale(LC_ALL_MASK, "C", locale_t(0))) {
    if (m_locale == locale_t(0))
        throw data::Error::internal(QStringLiteral("Não foi possível criar a localidade C para a gravação da planilha."));
    m_previous = uselocale(m_locale);
}

ThreadCLocale::~ThreadCLocale() {
    // Must precede freelocale: freeing a locale the thread still uses is undefined.
    uselocale(m_previous);
    freelocale(m_locale);
}

}  // namespace r214::reports
