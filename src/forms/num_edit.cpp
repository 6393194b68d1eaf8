#include "forms/num_edit.h"

#include "forms/beep.h"
#include "forms/number_text.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>

namespace r214::forms {

namespace {

// The editing keys the field lets through unfiltered: copy, paste, cut and the deleting keys
// other than a plain backspace.
bool isEditingKey(QKeyEvent* event) {
    const bool plainBackspace = event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::KeypadModifier);
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
           event->key() == Qt::Key_Delete || (event->key() == Qt::Key_Backspace && !plainBackspace);
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

double TNumEdit::Value() const { return ParseNumberText(text()); }

void TNumEdit::setValue(double value) {
    setText(fixedForm(value, m_decimals));
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals) {
    const double value = Value();
    m_decimals = std::clamp(decimals, 0, 255);
    setText(fixedForm(value, m_decimals));
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == m_showSeparator) return;
    m_showSeparator = show;
    update();
}

QString TNumEdit::formattedText() const {
    return m_showSeparator ? groupedForm(Value(), m_decimals) : fixedForm(Value(), m_decimals);
}

// Window short-cuts (Ctrl+Z, Ctrl+G, ...) win over the field's own, as a form's menu short-cuts
// do; a combination no short-cut takes comes back as an ordinary key press.
bool TNumEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QWidget::event(event);
    }
    return QLineEdit::event(event);
}

// Enter and exit belong to focus moves between the controls of the window: the window going to
// the background and coming back, or a popup opening and closing, leaves the field the window's
// active control, so neither runs then.
void TNumEdit::focusInEvent(QFocusEvent* event) {
    if (m_active) return QLineEdit::focusInEvent(event);
    m_active = true;
    m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
    setText(fixedForm(Value(), m_decimals));
    QLineEdit::focusInEvent(event);
    if (OnEnter) OnEnter();
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    const bool staysActive = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (staysActive) return QLineEdit::focusOutEvent(event);
    if (!ValidateRange()) return;
    m_active = false;
    update();
    QLineEdit::focusOutEvent(event);
    if (OnExit) OnExit();
}

bool TNumEdit::ValidateRange() {
    const double value = Value();
    // A number too long for a double (hundreds of pasted digits) fits no range, bounded or not:
    // shown it would read "inf", and read back it would be 0.
    const bool unbounded = m_maxValue == 0 && m_minValue == 0;
    if (std::isfinite(value) && (unbounded || (m_minValue <= value && value <= m_maxValue))) return true;
    if (OnOutOfRange)
        OnOutOfRange(*this);
    else
        beep();
    selectAll();
    // Taking the focus back while Qt is still moving it away must wait for the move to end.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // Qt gives the focus before it delivers the press that took it.
    m_clickedWhileUnfocused = !hasFocus() || m_focusedByMouse;
    m_focusedByMouse = false;
    QLineEdit::mousePressEvent(event);
    if (m_clickedWhileUnfocused) selectAll();
}

// The line edit places the caret again when the button is released; a click that brought the
// focus keeps the whole text selected.
void TNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (m_clickedWhileUnfocused) selectAll();
    m_clickedWhileUnfocused = false;
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) return QLineEdit::paintEvent(event);
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const QString shown = formattedText();
    const int margin = textMargins().left() + 2;  // the edit's own margin beside the frame
    const int width = fontMetrics().horizontalAdvance(shown);
    int x = area.left() + margin;
    if (alignment() & Qt::AlignRight)
        x = area.right() - width - margin - 1;
    else if (alignment() & Qt::AlignHCenter)
        x = (area.left() + area.right() - width) / 2;
    painter.setClipRect(area);
    painter.fillRect(area, palette().brush(QPalette::Base));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QRect(x, area.top(), width + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown) OnKeyDown(event->key(), event->modifiers());
    if (isEditingKey(event) || event->text().isEmpty()) return QLineEdit::keyPressEvent(event);
    typeCharacter(event->key() == Qt::Key_Backspace ? QChar(8) : event->text().front());
}

// The key filter decides on a copy of the text, caret and selection; the field applies it.
void TNumEdit::typeCharacter(QChar character) {
    const EditState before{text(), cursorPosition(), hasSelectedText() ? selectionStart() : cursorPosition(),
                           int(selectedText().size())};
    const KeyResult result = forms::typeCharacter(before, character, m_decimals, report::plantLocale());
    if (result.beep) beep();
    if (result.state == before) return;
    setText(result.state.text);
    setCursorPosition(result.state.cursor);
}

}  // namespace r214::forms
