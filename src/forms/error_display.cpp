/*
 * Turns a handler's exceptions into a message box; SilentAbort is caught first because it too
 * derives from std::exception.
 */
#include "forms/error_display.h"

#include "data/error.h"
#include "forms/messages.h"

#include <QString>

namespace r214::forms {

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
    } catch (const std::exception& error) {
        showMessage(MessageKind::Error, data::messageForUser(error));
    }
}

}  // namespace r214::forms
