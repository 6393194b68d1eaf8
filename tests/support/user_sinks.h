#pragma once

#include "forms/beep.h"
#include "forms/messages.h"

#include <QStringList>

namespace r214::testing {

// Counts the beeps and keeps the messages meant for the user while it lives, so that no real
// message box opens in a test; puts the previous sinks back when it goes.
class UserSinks {
public:
    UserSinks();
    ~UserSinks();
    UserSinks(const UserSinks&) = delete;
    UserSinks& operator=(const UserSinks&) = delete;

    int beeps = 0;
    QStringList messages;

private:
    forms::BeepSink m_previousBeep;
    forms::MessageSink m_previousMessages;
};

}  // namespace r214::testing
