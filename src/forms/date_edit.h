#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QLineEdit>

namespace r214::forms {

// A date typed through the mask dd/mm/yyyy or picked from a drop-down calendar (F4, Alt+Down or
// the arrow). Typing with the whole date selected starts a new date, with or without the "/"; the
// date is taken as its last digit is typed. An impossible date, or one left half typed, beeps and
// the date before it stays.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(QDate date);

    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Takes the typed text as the date when it is whole; a complete but impossible date beeps
    // and shows the date before it again.
    void takeTypedDate();
    void showDate();

    QDate m_date;
    QCalendarWidget* m_calendar;  // a popup window, child of this edit
};

}  // namespace r214::forms
