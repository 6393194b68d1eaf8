#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace r214::forms {

// Ends the user's action without a message.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

// Runs an event handler as the window library's default error display does: a failure shows
// its message for the user in a message box and ends the action (an internal fault is logged
// and worded generally); a silent abort ends it without a message.
// Exceptions never cross Qt's event loop.
void runGuarded(const std::function<void()>& handler);

// Runs a handler with the signal's arguments, or with none when it takes none.
template <typename Handler, typename... Arguments>
void runGuardedWith(const Handler& handler, Arguments&&... arguments) {
    if constexpr (std::is_invocable_v<const Handler&, Arguments...>)
        runGuarded([&] { handler(std::forward<Arguments>(arguments)...); });
    else
        runGuarded([&] { handler(); });
}

// A handler wrapped for connecting to a signal; a handler that takes no arguments ignores the
// signal's.
template <typename Handler>
auto guarded(Handler handler) {
    return [handler](auto&&... arguments) { runGuardedWith(handler, std::forward<decltype(arguments)>(arguments)...); };
}

}  // namespace r214::forms
