/*
 * Claims Escape and both Enter keys in two steps: event accepts the shortcut override, which makes
 * Qt deliver the key as an ordinary press, and keyPressEvent turns that press into one of three
 * signals. Other keys go on to QLineEdit.
 */
#include "forms/find_box.h"

#include <QKeyEvent>

namespace r214::forms {

namespace {

bool ownKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

FindBox::FindBox(QWidget* parent) : QLineEdit(parent) { setClearButtonEnabled(true); }

// The window's short-cuts would take Escape and Enter before the box sees them.
bool FindBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && ownKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void FindBox::keyPressEvent(QKeyEvent* event) {
    if (!ownKey(*event)) return QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape)
        emit leaveRequested();
    else if (event->modifiers() & Qt::ShiftModifier)
        emit previousRequested();
    else
        emit nextRequested();
}

}  // namespace r214::forms
