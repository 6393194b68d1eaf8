/*
 * Sends each message to the installed sink when there is one, and otherwise to a modal Qt box that
 * matches its kind; both functions share the one sink held by currentSink().
 */
#include "forms/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace r214::forms {

namespace {

MessageSink& currentSink() {
    static MessageSink sink;
    return sink;
}

}  // namespace

void showMessage(MessageKind kind, const QString& text) {
    if (currentSink()) return currentSink()(kind, text);
    const QString title = QApplication::applicationDisplayName();
    switch (kind) {
    case MessageKind::Warning: QMessageBox::warning(QApplication::activeWindow(), title, text); break;
    // The information box has the platform's own English title.
    case MessageKind::Information: QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Information"), text); break;
    case MessageKind::Error: QMessageBox::critical(QApplication::activeWindow(), title, text); break;
    }
}

MessageSink setMessageSink(MessageSink sink) {
    // A moved-from std::function has an unspecified content, so the assignment below must follow
    // before the sink is tested again.
    MessageSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace r214::forms
