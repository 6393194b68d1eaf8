#pragma once

#include <functional>

namespace r214::forms {

// The system's default beep, through one sink that tests replace to count beeps.
void beep();

using BeepSink = std::function<void()>;
// An empty sink restores the system beep. Returns the sink it replaced.
BeepSink setBeepSink(BeepSink sink);

}  // namespace r214::forms
