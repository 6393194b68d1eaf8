/*
 * Checks a numeric edit field at three levels: the functions that turn number text into values and
 * back, the key filter applied to a plain edit state, and the widget in a live window. The first
 * two take their locale as an argument and need no window. The widget tests share a fixture that
 * installs a beep counter and starts with the focus in the field. Moving the focus to a sibling
 * line edit is what brings on the grouping, the range check and the exit, so those tests rely on
 * the window being active.
 */
#include "forms/beep.h"
#include "forms/num_edit.h"
#include "forms/number_text.h"

#include <QClipboard>
#include <QHBoxLayout>
#include <string_view>
#include <QTest>
#include <gtest/gtest.h>

using r214::forms::TNumEdit;

namespace {

// A window holding the field and a second field to move the focus to, under Brazilian settings.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The sink replaced here is kept for TearDown, because the lambda holds this fixture's
        // address and must not stay installed after the fixture is gone.
        previousBeep = r214::forms::setBeepSink([this] { ++beeps; });
        auto* layout = new QHBoxLayout(&window);
        // Created without a parent: the layout already belongs to the window, so adding the
        // widgets makes the window their owner.
        edit = new TNumEdit;
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus changes reach the widgets properly only in an active window. A failed assertion in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
    void TearDown() override { r214::forms::setBeepSink(previousBeep); }

    // Types keys into the focused field: characters as themselves, "<" for backspace.
    void type(const QString& keys) {
        // The keys go straight to the edit field, one click per character. Characters must be
        // Latin-1, since they are narrowed before being sent.
        for (QChar c : keys) {
            if (c == u'<')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
    }

    // Runs the pending events after the focus change, so that what it posted has been handled
    // before the test looks at the field.
    void leave() {
        other->setFocus();
        QCoreApplication::processEvents();
    }

    // The focus comes first because entering the field rewrites and selects its text. Text and
    // caret set afterwards stay as given.
    void start(const QString& text, int caret) {
        edit->setFocus();
        edit->setText(text);
        edit->setCursorPosition(caret);
    }

    QWidget window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int beeps = 0;
    r214::forms::BeepSink previousBeep;
};

}  // namespace

// The expected values show what parsing drops: grouping dots, letters, a minus that is not in
// front and a second comma. So "1-5" gives 15 and "a1b2,3,4" gives 12.34, while an empty text
// counts as 0.
TEST(NumberText, ParsesAndFormatsWithTheLocalesSeparators) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    struct Case {
        const char* text;
        double value;
    };
    for (const Case c : {Case{"1.234,56", 1234.56}, Case{"-15", -15}, Case{"1-5", 15}, Case{"-0", 0}, Case{"a1b2,3,4", 12.34},
                         Case{"", 0}, Case{",5", 0.5}})
        EXPECT_DOUBLE_EQ(r214::forms::ParseNumberText(QString::fromUtf8(c.text), brazil), c.value) << c.text;
    EXPECT_EQ(r214::forms::fixedForm(1234.5, 2, brazil), QStringLiteral("1234,50"));
    EXPECT_EQ(r214::forms::groupedForm(1234.5, 2, brazil), QStringLiteral("1.234,50"));
    EXPECT_EQ(r214::forms::groupedForm(1000, 0, brazil), QStringLiteral("1.000"));
    // A half rounds away from zero: rounding to even would give 2 here.
    EXPECT_EQ(r214::forms::fixedForm(2.5, 0, brazil), QStringLiteral("3"));
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(r214::forms::fixedForm(-0.001, 2, brazil), QStringLiteral("0,00"));
}

TEST_F(NumEditTest, TypedNumberIsShownGroupedWhenLeftAndPlainWhenEnteredAgain) {
    // With no number of decimals set, the field uses two, and without a typed number it reads as
    // zero.
    EXPECT_EQ(edit->formattedText(), QStringLiteral("0,00"));
    type(QStringLiteral("1234,5"));
    leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1.234,50"));
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    // Entering selects the whole plain text, so the first key typed replaces the number.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    EXPECT_EQ(beeps, 0);
}

TEST(NumberText, TypedCharactersPassTheKeyFilterInEachLocale) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char* name;
        // Refers to one of the two locales declared above, which outlive the table.
        const QLocale& locale;
        const char* text;
        int caret;
        int selectionStart;
        // Zero means no selection; those rows give the caret position as the selection start too.
        int selectionLength;
        int decimals;
        const char* keys;  // "<" is backspace
        const char* result;
        int caretAfter;
        int beeps;
    };
    // Two rows traced. A comma typed after the 1 of "12345" keeps two of the digits behind it,
    // giving "1,23", and 45 is lost. A 9 typed between the 3 and the 4 of "12,34" would make
    // "12,394"; the limit of two decimals cuts the 4, and the caret ends after the 9.
    const Case cases[] = {
        {"'.' becomes the decimal separator", brazil, "12", 2, 2, 0, 2, ".", "12,", 3, 0},
        {"',' becomes the decimal separator", us, "12", 2, 2, 0, 2, ",", "12.", 3, 0},
        {"digits go in at the caret", brazil, "12", 1, 1, 0, 2, "34", "1342", 3, 0},
        {"letters, spaces and Enter are refused", brazil, "12", 2, 2, 0, 2, "a \r", "12", 2, 3},
        {"no decimal separator without decimals", brazil, "12", 2, 2, 0, 0, ",", "12", 2, 1},
        {"no decimal separator without decimals", us, "12", 2, 2, 0, 0, ".", "12", 2, 1},
        {"a second separator moves the caret after the first", brazil, "12,3", 1, 1, 0, 2, ",", "12,3", 3, 0},
        {"a second separator moves the caret after the first", us, "12.3", 1, 1, 0, 2, ".", "12.3", 3, 0},
        {"separator in the middle keeps at most the decimals after it", brazil, "12345", 1, 1, 0, 2, ",", "1,23", 2, 0},
        {"separator in the middle keeps at most the decimals after it", us, "12345", 1, 1, 0, 2, ",", "1.23", 2, 0},
        {"a separator replaces a whole selection", brazil, "12,34", 5, 0, 5, 2, ".", ",", 1, 0},
        {"full decimals: a digit at the end is refused", brazil, "12,34", 5, 5, 0, 2, "5", "12,34", 5, 1},
        {"full decimals: a digit inside pushes the last one out", brazil, "12,34", 4, 4, 0, 2, "9", "12,39", 5, 0},
        {"full decimals: a digit inside pushes the last one out", us, "12.34", 4, 4, 0, 2, "9", "12.39", 5, 0},
        {"full decimals: a selected digit is replaced", brazil, "12,34", 5, 4, 1, 2, "7", "12,37", 5, 0},
        {"backspace inside the decimals deletes one digit", brazil, "12,34", 4, 4, 0, 2, "<", "12,4", 3, 0},
        {"backspace deletes the selection", us, "1234", 3, 1, 2, 2, "<", "14", 1, 0},
        {"minus on a positive number", brazil, "15", 1, 1, 0, 2, "-", "-15", 2, 0},
        {"minus on a negative number", brazil, "-15", 2, 2, 0, 2, "-", "15", 1, 0},
        {"minus on zero", brazil, "0", 1, 1, 0, 2, "-", "0", 1, 0},
        {"minus with the whole text selected replaces it", us, "15", 2, 0, 2, 2, "-", "-", 1, 0},
        {"minus with a partial selection turns the sign and drops the selection", brazil, "150", 3, 1, 2, 2, "-", "-150",
         4, 0},
        {"nothing before the minus sign", brazil, "-15", 0, 0, 0, 2, "7<", "-15", 0, 2},
        {"a selection from the start may replace the minus sign", brazil, "-15", 0, 0, 2, 2, "7", "75", 1, 0},
        {"an empty text takes a digit", us, "", 0, 0, 0, 2, "5", "5", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.locale.name().toStdString());
        r214::forms::EditState state{QString::fromUtf8(c.text), c.caret, c.selectionStart, c.selectionLength};
        int beeps = 0;
        for (const char key : std::string_view(c.keys)) {
            // The filter knows backspace as character 8. Its result is fed back as the state for
            // the next key, so a row may hold several keys.
            const auto result = r214::forms::typeCharacter(state, key == '<' ? QChar(8) : QChar(key), c.decimals, c.locale);
            // The flag adds 0 or 1, so the sum is the number of refused keys: "a \r" gives 3.
            beeps += result.beep;
            state = result.state;
        }
        EXPECT_EQ(state.text, QString::fromUtf8(c.result));
        EXPECT_EQ(state.cursor, c.caretAfter);
        EXPECT_EQ(state.selectionLength, 0);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(NumEditTest, KeysTypedIntoTheFieldGoThroughTheFilter) {
    edit->setDecimals(2);
    start(QStringLiteral("12,34"), 4);
    type(QStringLiteral("9"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,39"));
    EXPECT_EQ(edit->cursorPosition(), 5);
    // The 5 is refused because both decimals are taken, which accounts for the one beep; the
    // backspace then removes the 9.
    type(QStringLiteral("5<"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,3"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(NumEditTest, EnterIsRefusedAndAMinusReplacesAWholeSelection) {
    start(QStringLiteral("15"), 2);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    edit->selectAll();
    type(QStringLiteral("-"));
    EXPECT_EQ(edit->text(), QStringLiteral("-"));
    // A lone minus is accepted as the start of a negative number and is worth 0 until digits
    // follow.
    EXPECT_DOUBLE_EQ(edit->Value(), 0);
}

TEST_F(NumEditTest, LoweringDecimalsRoundsTheValue) {
    start(QStringLiteral("2,50"), 0);
    // The shown text is rewritten at once, while the field still has the focus.
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    edit->setValue(1000);
    leave();
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1.000"));
}

TEST_F(NumEditTest, RangeCheckKeepsTheFocusAndWithholdsTheExit) {
    int outOfRange = 0;
    int exits = 0;
    edit->OnOutOfRange = [&](TNumEdit&) { ++outOfRange; };
    edit->OnExit = [&] { ++exits; };
    edit->setMinValue(1);
    edit->setMaxValue(10);
    start(QStringLiteral("11"), 2);
    leave();
    // A further round of events gives the refused focus time to come back to the field.
    QCoreApplication::processEvents();
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());

    // The upper limit itself is within the range.
    edit->setText(QStringLiteral("10"));
    leave();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(edit->hasFocus());

    edit->OnOutOfRange = nullptr;
    edit->setMaxValue(0);  // 1 to 0: nothing passes, and without a handler the field beeps
    start(QStringLiteral("0"), 1);
    leave();
    QCoreApplication::processEvents();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(edit->hasFocus());
}

// Entering by mouse must keep the selection made on entry, although a press normally places the
// caret and clears it. The second click finds the field focused and does just that.
TEST_F(NumEditTest, AClickSelectsAllOnlyWhenTheFieldWasNotFocused) {
    edit->setValue(1234);
    leave();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, PastedDigitsBeyondADoubleAreRefusedWithTheRangeBeep) {
    int exits = 0;
    edit->OnExit = [&] { ++exits; };
    start(QString(), 0);
    // A double ends near 1.8e308, so 400 nines have no finite value. They come in through the
    // clipboard, not as typed keys.
    QGuiApplication::clipboard()->setText(QString(400, u'9'));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Tells a clipboard that did not work from a number that was refused.
    ASSERT_EQ(edit->text().size(), 400) << "the paste did not reach the field";
    leave();
    QCoreApplication::processEvents();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());

    // The refused text is still selected, so the 7 replaces all 400 digits and the field can be
    // left.
    QTest::keyClick(edit, '7');
    leave();
    EXPECT_EQ(exits, 1);
    EXPECT_DOUBLE_EQ(edit->Value(), 7.0);
    EXPECT_EQ(edit->formattedText(), QStringLiteral("7,00"));
}
