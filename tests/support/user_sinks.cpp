/*
 * Installs recording sinks and keeps the ones they displace for the destructor.
 */
#include "support/user_sinks.h"

namespace r214::testing {

UserSinks::UserSinks()
    : m_previousBeep(forms::setBeepSink([this] { ++beeps; })),
      m_previousMessages(forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; })) {}

// Both lambdas hold this, so they must be replaced before the object goes.
UserSinks::~UserSinks() {
    forms::setBeepSink(m_previousBeep);
    forms::setMessageSink(m_previousMessages);
}

}  // namespace r214::testing
