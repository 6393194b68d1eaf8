#pragma once

class QWidget;

namespace r214::forms {

// Unbinds every handler a window has bound to itself and its controls: the signals connected to
// it, the numeric fields' and lookup lists' events and its application-wide event filter. A
// window calls it first thing in its destructor: destroying a window hides it and moves the
// focus, and nothing of a window that is going may answer that.
void detachHandlers(QWidget& window);

}  // namespace r214::forms
