#pragma once

#include <QLineEdit>

namespace r214::forms {

// The text box of a find group: Enter asks for the next occurrence, Shift+Enter for the previous
// one, and Escape leaves the box (instead of closing the window, as Escape does elsewhere).
class FindBox : public QLineEdit {
    Q_OBJECT
public:
    explicit FindBox(QWidget* parent = nullptr);

signals:
    void nextRequested();
    void previousRequested();
    void leaveRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace r214::forms
