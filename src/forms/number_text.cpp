/*
 * Converts between numbers and their text, and works out what a typed character does to an edit.
 * Nothing is stored between calls: typeCharacter takes the text, caret and selection as a value
 * and returns the next state. The helpers it builds that state with finish in caretAt, so an
 * accepted key leaves a caret within the text and no selection.
 */
#include "forms/number_text.h"

#include <algorithm>
#include <cmath>

namespace r214::forms {

namespace {

// Moving the caret drops the selection, as in any edit.
EditState caretAt(EditState state, int cursor) {
    state.cursor = std::clamp(cursor, 0, int(state.text.size()));
    state.selectionStart = state.cursor;
    state.selectionLength = 0;
    return state;
}

QString formatted(double value, int decimals, QLocale locale, bool grouped) {
    const double scale = std::pow(10.0, decimals);
    // At two decimals -0.004 becomes -0.4, rounds to negative zero and compares equal to 0, so the
    // next line replaces it with a plain zero.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0"
    locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return locale.toString(rounded, 'f', decimals);
}

// The character replaces the selection, or goes in at the caret.
EditState inserted(EditState state, QChar character) {
    if (state.selectionLength > 0) {
        state.text.remove(state.selectionStart, state.selectionLength);
        state.cursor = state.selectionStart;
    }
    state.text.insert(state.cursor, character);
    const int after = state.cursor + 1;
    return caretAt(std::move(state), after);
}

EditState deletedBack(EditState state) {
    // With the caret at 0 and no selection, from and count are both 0 and the text stays as it is.
    const int from = state.selectionLength > 0 ? state.selectionStart : std::max(0, state.cursor - 1);
    const int count = state.selectionLength > 0 ? state.selectionLength : state.cursor - from;
    state.text.remove(from, count);
    return caretAt(std::move(state), from);
}

}  // namespace

double ParseNumberText(const QString& text, const QLocale& locale) {
    const QString separator = locale.decimalPoint();
    // The leading zero lets a text without digits read as 0. With a comma as separator, "-1.234,5"
    // collects "01234.5" and gives -1234.5.
    QString digits = QStringLiteral("0");
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
        } else if (!hasSeparator && QString(c) == separator) {
            digits += u'.';
            hasSeparator = true;
        }
    }
    const double value = digits.toDouble();
    return digits != u"0" && text.startsWith(u'-') ? -value : value;
}

QString fixedForm(double value, int decimals, const QLocale& locale) { return formatted(value, decimals, locale, false); }

QString groupedForm(double value, int decimals, const QLocale& locale) { return formatted(value, decimals, locale, true); }

KeyResult typeCharacter(const EditState& state, QChar character, int decimals, const QLocale& locale) {
    const QChar separator = locale.decimalPoint().front();
    const QChar backspace(8);
    const QChar pending = character == u',' || character == u'.' ? separator : character;
    const QString& text = state.text;
    // An empty text counts as wholly selected: whatever is typed replaces it.
    const bool wholeSelected = state.selectionLength == text.size();
    const bool hasSelection = state.selectionLength > 0;
    const double value = ParseNumberText(text, locale);

    const bool accepted = pending == backspace || pending == u'-' || pending == separator || (pending >= u'0' && pending <= u'9');
    const bool beforeMinus = value < 0 && state.cursor == 0 && !hasSelection && pending != u'-';
    const bool separatorWithoutDecimals = pending == separator && decimals == 0;
    if (!accepted || beforeMinus || separatorWithoutDecimals) return {state, true};

    if (pending == u'-') {
        if (wholeSelected) return {inserted(state, pending), false};
        // The sign turns; the caret stays on the same digit.
        EditState turned = state;
        if (value > 0)
            turned.text.prepend(u'-');
        else if (value < 0)
            turned.text.remove(0, 1);
        // The caret moves by the change in length: at 1 in "12" it goes to 2 in "-12". A value of
        // zero has no sign to turn, so the text stays and no beep sounds.
        return {caretAt(turned, state.cursor + int(turned.text.size() - text.size())), false};
    }

    if (pending == separator) {
        // One past the separator's index, which is the caret position just behind it; 0 means
        // there is none. A second separator is not inserted, the caret only jumps there.
        const int existing = int(text.indexOf(separator)) + 1;
        if (existing > 0 && !wholeSelected) return {caretAt(state, existing), false};
        // With two decimals and the caret at 1, "12345" is cut to "123" and becomes "1,23".
        EditState room = state;
        if (!wholeSelected && state.cursor + decimals < text.size()) {
            // What follows the separator must fit in the decimals.
            room.text.truncate(state.cursor + decimals);
            room = caretAt(room, state.cursor);
        }
        return {inserted(room, pending), false};
    }

    if (pending == backspace) return {deletedBack(state), false};

    // A digit: the decimal part keeps its length once it is full.
    const int separatorAt = int(text.indexOf(separator)) + 1;
    const int length = int(text.size());
    // With two decimals, typing 9 at caret 3 in "12,34" drops the last digit and gives "12,93". At
    // the very end there is no later digit to give way, so the key is refused.
    EditState room = state;
    if (separatorAt > 0 && state.cursor >= separatorAt && length - separatorAt >= decimals && !hasSelection) {
        if (state.cursor == length) return {state, true};
        room.text.chop(1);
        room = caretAt(room, state.cursor);
    }
    return {inserted(room, pending), false};
}

}  // namespace r214::forms
