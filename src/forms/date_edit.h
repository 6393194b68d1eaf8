#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QLineEdit>

namespace r214::forms {

// A date typed as dd/mm/yyyy, or in a clerk's short forms (5/1/26, 05012026), or picked from a
// drop-down calendar (F4, Alt+Down or the arrow). Entering from the keyboard selects the whole
// date, so that typing starts a new one. What is typed becomes the date only when taken
// (takeTypedDate): the house window takes it as the focus leaves the edit for another of its
// controls, and keeps the focus here when the text names no day.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date last set or taken; typing alone does not change it.
    QDate date() const { return m_date; }
    void setDate(QDate date);

    // Takes the typed text as the date and shows it as dd/mm/yyyy. A text that names no day
    // fails with a user-input error saying so, and the date and the text stay as they were.
    void takeTypedDate();

    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void showDate();

    QDate m_date;
    QCalendarWidget* m_calendar;  // a popup window, child of this edit
};

}  // namespace r214::forms
