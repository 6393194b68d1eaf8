#pragma once

#include <exception>
#include <functional>
#include <type_traits>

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

// A handler wrapped for connecting to a signal; a handler that takes no arguments ignores the
// signal's.
template <typename Handler>
auto guarded(Handler handler) {
    return [handler](auto&&... arguments) {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<Handler, decltype(arguments)...>)
                handler(arguments...);
            else
                handler();
        });
    };
}

}  // namespace r214::forms
