#include "forms/error_display.h"

#include "forms/messages.h"

#include <QString>

namespace r214::forms {

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
    } catch (const std::exception& error) {
        showMessage(MessageKind::Error, QString::fromUtf8(error.what()));
    }
}

}  // namespace r214::forms
