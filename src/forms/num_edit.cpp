#include "forms/num_edit.h"

#include "forms/beep.h"
#include "forms/number_text.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace r214::forms {

namespace {

QChar decimalSeparator() { return QLocale().decimalPoint().front(); }

// The editing keys the field lets through unfiltered: backspace, copy, paste and cut.
bool isEditingKey(QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Copy) ||
           event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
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

bool TNumEdit::wholeTextSelected() const { return selectedText() == text(); }

// Window short-cuts (Ctrl+Z, Ctrl+G, ...) win over the field's own, as a form's menu short-cuts
// do; a combination no short-cut takes comes back as an ordinary key press.
bool TNumEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QWidget::event(event);
    }
    return QLineEdit::event(event);
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
    setText(fixedForm(Value(), m_decimals));
    QLineEdit::focusInEvent(event);
    if (OnEnter) OnEnter();
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    if (!ValidateRange()) return;
    update();
    QLineEdit::focusOutEvent(event);
    if (OnExit) OnExit();
}

bool TNumEdit::ValidateRange() {
    if (m_maxValue == 0 && m_minValue == 0) return true;
    const double value = Value();
    if (m_minValue <= value && value <= m_maxValue) return true;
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
    if (isEditingKey(event) || event->text().isEmpty() || event->key() == Qt::Key_Delete) return QLineEdit::keyPressEvent(event);
    typeCharacter(event->text().front());
}

// The key filter: every character typed goes through these steps, and what is left of it
// reaches the text.
void TNumEdit::typeCharacter(QChar character) {
    const QChar separator = decimalSeparator();
    QChar pending = character == u',' || character == u'.' ? separator : character;

    const bool accepted = pending == u'-' || pending == separator || (pending >= u'0' && pending <= u'9');
    const bool beforeMinus = Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && pending != u'-';
    const bool separatorWithoutDecimals = pending == separator && m_decimals == 0;
    if (!accepted || beforeMinus || separatorWithoutDecimals) {
        beep();
        return;
    }

    if (pending == u'-') {
        if (wholeTextSelected()) return insert(QStringLiteral("-"));
        const int caret = cursorPosition();
        const qsizetype before = text().size();
        const double value = Value();
        if (value > 0)
            setText(u'-' + text());
        else if (value < 0)
            setText(text().mid(1));
        setCursorPosition(std::max(0, caret + int(text().size() - before)));
        return;
    }

    if (pending == separator) {
        const int existing = int(text().indexOf(separator)) + 1;
        if (existing > 0 && !wholeTextSelected()) {
            setCursorPosition(existing);
            return;
        }
        const int caret = cursorPosition();
        if (!wholeTextSelected() && caret + m_decimals < text().size()) {
            setText(text().left(caret + m_decimals));
            setCursorPosition(caret);
        }
        return insert(QString(pending));
    }

    // A digit: the decimal part keeps its length once it is full.
    const int separatorAt = int(text().indexOf(separator)) + 1;
    const int caret = cursorPosition();
    const int length = int(text().size());
    if (separatorAt > 0 && caret >= separatorAt && length - separatorAt >= m_decimals && !hasSelectedText()) {
        if (caret == length) {
            beep();
            return;
        }
        setText(text().left(length - 1));
        setCursorPosition(caret);
    }
    insert(QString(pending));
}

}  // namespace r214::forms
