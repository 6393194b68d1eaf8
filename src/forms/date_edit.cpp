#include "forms/date_edit.h"

#include "data/error.h"
#include "forms/date_text.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace r214::forms {

namespace {

const QString format = QStringLiteral("dd/MM/yyyy");

// The small black arrow of a drop-down list, as the window's other lists show it.
QIcon dropDownArrow() {
    QPixmap arrow(16, 16);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawPolygon(QPolygonF({QPointF(4.5, 6.5), QPointF(11.5, 6.5), QPointF(8, 10.5)}));
    return QIcon(arrow);
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), m_calendar(new QCalendarWidget(this)) {
    // Room for dd/mm/yyyy and no more; the text is read when it is taken, not as it is typed.
    setMaxLength(10);
    QAction* dropDown = addAction(dropDownArrow(), QLineEdit::TrailingPosition);
    connect(dropDown, &QAction::triggered, this, &DateEdit::showCalendar);

    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const auto pick = [this](QDate picked) {
        setDate(picked);
        m_calendar->hide();
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    connect(m_calendar, &QCalendarWidget::activated, this, pick);
    setDate(QDate::currentDate());
}

void DateEdit::setDate(QDate date) {
    if (!date.isValid()) return;
    m_date = date;
    showDate();
}

void DateEdit::showDate() {
    setText(m_date.toString(format));
    if (hasFocus()) selectAll();
}

void DateEdit::takeTypedDate() {
    const std::optional<QDate> typed = typedDate(text());
    if (!typed) {
        const QString asked = QStringLiteral("Informe a data como dd/mm/aaaa.");
        if (text().trimmed().isEmpty()) throw data::Error::userInput(asked);
        throw data::Error::userInput(QStringLiteral("Data inválida: \"%1\". %2").arg(text().trimmed(), asked));
    }
    setDate(*typed);
}

// The calendar opens on the day typed so far, when it names one.
void DateEdit::showCalendar() {
    m_calendar->setFont(font());  // a popup window does not take its parent's font
    m_calendar->setSelectedDate(typedDate(text()).value_or(m_date));
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(rect().bottomLeft()));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || altDown) return showCalendar();
    QLineEdit::keyPressEvent(event);
}

// Entering from the keyboard selects the whole date, so that typing starts a new one.
void DateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason) selectAll();
}

}  // namespace r214::forms
