/*
 * Beeps through a replaceable function held in one static, falling back to Qt's own beep while
 * that function is empty.
 */
#include "forms/beep.h"

#include <QApplication>

namespace r214::forms {

namespace {

BeepSink& currentSink() {
    static BeepSink sink;
    return sink;
}

}  // namespace

void beep() {
    if (currentSink())
        currentSink()();
    else
        QApplication::beep();
}

BeepSink setBeepSink(BeepSink sink) {
    BeepSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace r214::forms
