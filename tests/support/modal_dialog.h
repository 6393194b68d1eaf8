#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace r214::testing {

// Answers the next modal dialog of type Dialog once it is the active modal widget, from the
// event loop of whatever shows it. Qt on X11 makes a dialog the active modal widget before its
// loop runs a first timer; under Wine that happens some turns of the loop later, so the answer
// waits for it rather than acting on the first turn. The wait belongs to `frame`: a dialog that
// never came leaves no timer behind once the test's frame is gone.
template <class Dialog>
void whenModal(QObject* frame, std::function<void(Dialog*)> answer) {
    auto* poll = new QTimer(frame);
    QElapsedTimer waited;
    waited.start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, answer = std::move(answer)] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        } else if (waited.hasExpired(15000)) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " became the active modal widget";
        }
    });
    poll->start();
}

}  // namespace r214::testing
