#pragma once

#include "report/plant_locale.h"

#include <QLocale>
#include <QString>

namespace r214::forms {

// The numeric edit's text rules, as pure functions of the text and the locale's separators.

// The value a text holds: its digits and first decimal separator, everything else skipped,
// negative when the text starts with "-" and holds a digit other than zero. Never fails.
double ParseNumberText(const QString& text, const QLocale& locale = report::plantLocale());

// The value rounded (half away from zero) to the given decimals, without thousands separators.
QString fixedForm(double value, int decimals, const QLocale& locale = report::plantLocale());

// The same with thousands separators.
QString groupedForm(double value, int decimals, const QLocale& locale = report::plantLocale());

// An edit's text with its caret and selection, the caret counted in characters before it.
struct EditState {
    QString text;
    int cursor = 0;
    int selectionStart = 0;
    int selectionLength = 0;

    bool operator==(const EditState&) const = default;
};

// What a typed character does to an edit: the state after it, and whether it is refused with a
// beep (the state is then the one before).
struct KeyResult {
    EditState state;
    bool beep = false;
};

// The numeric edit's key filter: digits, the decimal separator ("," and "." both stand for the
// locale's), "-" to turn the sign and backspace (character 8); the decimal part never grows past
// `decimals` digits and nothing goes in front of a minus sign. Every other character is refused.
KeyResult typeCharacter(const EditState& state, QChar character, int decimals, const QLocale& locale = report::plantLocale());

}  // namespace r214::forms
