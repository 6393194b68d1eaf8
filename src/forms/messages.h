#pragma once

#include <QString>
#include <functional>

namespace r214::forms {

enum class MessageKind { Warning, Information, Error };

// The library's own message boxes: one OK button, shown modally. Everything the library says to
// the user goes through here, so tests can replace the box with a sink they read.
void showMessage(MessageKind kind, const QString& text);

using MessageSink = std::function<void(MessageKind, const QString&)>;
// Replaces the message box; an empty sink restores it. Returns the sink it replaced.
MessageSink setMessageSink(MessageSink sink);

}  // namespace r214::forms
