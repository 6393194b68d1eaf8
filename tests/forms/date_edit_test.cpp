/*
 * Checks how a typed date becomes a day, first in the function typedDate and then in the DateEdit
 * control inside a report window. The control takes its text when the user leaves it: a text that
 * names a day is written out whole and becomes the date, any other brings a message and keeps the
 * focus, and the earlier date stays. The window counts exits and records the date of each run,
 * which shows whether a refused text let anything through. Keys and clicks are simulated, so the
 * window must be shown and active first.
 */
#include "forms/date_edit.h"
#include "forms/date_text.h"
#include "forms/print_form7.h"
#include "support/user_sinks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace r214;

TEST(DateText, AClerksShortFormsNameTheDayTheyPlainlyMeanAndNothingElseNamesADay) {
    struct Case {
        const char* name;
        const char* text;
        QDate day;  // invalid: the text names no day
    };
    // Digits alone are split by their count: eight are ddmmyyyy and six are ddmmyy, so 050126 is 5
    // January 2026. A two-digit year is taken in this century, 28 as 2028, which is a leap year,
    // while 2026 is not. Only the slash separates, and blanks are allowed around the text but not
    // within it.
    const Case cases[] = {
        {"the whole form", "15/12/2026", QDate(2026, 12, 15)},
        {"one-digit day and month, two-digit year", "5/1/26", QDate(2026, 1, 5)},
        {"one-digit day and month, four-digit year", "5/1/2026", QDate(2026, 1, 5)},
        {"digits only with a four-digit year", "05012026", QDate(2026, 1, 5)},
        {"digits only with a two-digit year", "050126", QDate(2026, 1, 5)},
        {"blanks around", " 15/12/2026 ", QDate(2026, 12, 15)},
        {"a leap day", "29/02/28", QDate(2028, 2, 29)},
        {"a day the month does not have", "31/02/2026", QDate()},
        {"a leap day of a common year", "29/02/26", QDate()},
        {"month 13", "01/13/2026", QDate()},
        {"day 0", "00/01/2026", QDate()},
        {"letters", "abc", QDate()},
        {"letters among the digits", "15/12/2O26", QDate()},
        {"nothing", "", QDate()},
        {"no year", "15/12", QDate()},
        {"digits without a year", "1512", QDate()},
        {"seven digits, which split two ways", "5012026", QDate()},
        {"a three-digit year", "15/12/202", QDate()},
        {"other separators", "15-12-2026", QDate()},
        {"blanks inside", "15 / 12 / 2026", QDate()},
        {"digits of another script", "١٥/١٢/٢٠٢٦", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDate> day = forms::typedDate(QString::fromUtf8(c.text));
        // No result is turned into an invalid QDate, and two of those compare equal, so a case
        // that expects no day passes only if none was found.
        EXPECT_EQ(day.value_or(QDate()), c.day);
    }
}

namespace {

// A report window with a date edit between a field and a list, as a derived window makes one.
class DateWindow : public forms::TCF_Print_Form7 {
public:
    DateWindow() {
        // Qt moves the focus in the order the fields are created, so from the date Tab goes to the
        // list and Shift+Tab to the first field. The window is their parent and deletes them.
        first = new QLineEdit(this);
        first->setGeometry(10, 50, 100, 20);
        date = new forms::DateEdit(this);
        date->setGeometry(10, 80, 140, 21);
        list = new QComboBox(this);
        list->addItems({QStringLiteral("um"), QStringLiteral("dois")});
        list->setGeometry(10, 110, 140, 21);
        last = new QLineEdit(this);
        last->setGeometry(10, 140, 100, 20);
        // Counts the times the date is left with its text taken; a refused leave must not add to
        // it.
        bindExit(date, [this] { ++exits; });
    }

    // Notes the date the control holds when the run starts, which tells whether the text was taken
    // before the click was handled.
    void B_VisualizaClick(QObject*) override { runs << date->date(); }

    QLineEdit* first;
    forms::DateEdit* date;
    QComboBox* list;
    QLineEdit* last;
    int exits = 0;
    QList<QDate> runs;
};

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        // Without an active window no field has the focus, and the checks of hasFocus() below
        // would fail whatever the control does.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Enters the date edit from the keyboard, over a date already taken, and types the keys.
    void type(const QString& keys) {
        // Gives every entry the same date to fall back on, whatever an earlier one left behind.
        window.date->setDate(before);
        // Coming in by Tab selects the text of a line edit, so the first key replaces the old
        // date, and one Backspace is enough to leave the field empty.
        window.date->setFocus(Qt::TabFocusReason);
        if (keys.isEmpty())
            QTest::keyClick(window.date, Qt::Key_Backspace);
        else
            QTest::keyClicks(window.date, keys);
    }

    const QDate before = QDate(2026, 12, 15);
    // Collects the messages meant for the user. Declared before the window, it is still there when
    // the window is destroyed.
    r214::testing::UserSinks sinks;
    DateWindow window;
};

}  // namespace

TEST_F(DateEditTest, ATextNamingNoDayIsRefusedWithAMessageAndKeepsTheFocusWhicheverWayTheUserLeaves) {
    struct Case {
        const char* name;
        const char* typed;
        std::function<void()> leave;
        const char* message;
    };
    // The message quotes the text as it was typed: 31022026 is shown without slashes. An empty
    // field has nothing to quote and gets only the second sentence.
    const char* const invalid = "Data inválida: \"31/02/2026\". Informe a data como dd/mm/aaaa.";
    const Case cases[] = {
        {"Enter", "31/02/2026", [this] { QTest::keyClick(window.date, Qt::Key_Return); }, invalid},
        {"the keypad's Enter", "31022026", [this] { QTest::keyClick(window.date, Qt::Key_Enter, Qt::KeypadModifier); },
         "Data inválida: \"31022026\". Informe a data como dd/mm/aaaa."},
        {"Tab", "abc", [this] { QTest::keyClick(window.date, Qt::Key_Tab); },
         "Data inválida: \"abc\". Informe a data como dd/mm/aaaa."},
        {"Shift+Tab", "3102", [this] { QTest::keyClick(window.date, Qt::Key_Backtab, Qt::ShiftModifier); },
         "Data inválida: \"3102\". Informe a data como dd/mm/aaaa."},
        {"a click on another field", "", [this] { QTest::mouseClick(window.last, Qt::LeftButton); },
         "Informe a data como dd/mm/aaaa."},
        {"a click on a list", "31/02/2026", [this] { QTest::mouseClick(window.list, Qt::LeftButton); }, invalid},
        {"a click on Visualiza", "31/02/2026", [this] { QTest::mouseClick(window.B_Visualiza, Qt::LeftButton); }, invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must bring exactly one message of its own.
        sinks.messages.clear();
        type(QString::fromUtf8(c.typed));
        c.leave();
        // Compared as a whole list, so a second message, for example one from the focus moving
        // back, fails the case as well.
        EXPECT_EQ(sinks.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(window.date->hasFocus());
        EXPECT_EQ(window.date->text(), QString::fromUtf8(c.typed));  // what was typed, selected to be put right
        EXPECT_EQ(window.date->selectedText(), window.date->text());
        EXPECT_EQ(window.date->date(), before);
        EXPECT_FALSE(window.list->view()->isVisible());  // the click that was refused went nowhere
        EXPECT_EQ(window.exits, 0);
        EXPECT_TRUE(window.runs.isEmpty());
        EXPECT_FALSE(window.busy());
        // Lets events still waiting from the refused leave run now, before the next case types
        // over them.
        QCoreApplication::processEvents();
    }

    // Put right, the date is taken by the next click, which goes where it was aimed.
    QTest::keyClicks(window.date, QStringLiteral("16/12/2026"));
    // The last refusal left its text selected, so the new date replaced it and one click is enough
    // both to take the date and to open the list.
    QTest::mouseClick(window.list, Qt::LeftButton);
    EXPECT_TRUE(window.list->view()->isVisible());
    // An open list would keep catching the mouse.
    window.list->hidePopup();
    EXPECT_EQ(window.date->date(), QDate(2026, 12, 16));
    EXPECT_EQ(window.exits, 1);
    // The one message is that of the last refused case; taking the date added none.
    EXPECT_EQ(sinks.messages.size(), 1);
}

TEST_F(DateEditTest, AShortFormIsTakenAsTheDayItMeansAndShownWholeBeforeTheExitAndTheRun) {
    type(QStringLiteral("5/1/26"));
    QTest::keyClick(window.date, Qt::Key_Return);
    EXPECT_EQ(window.date->date(), QDate(2026, 1, 5));
    EXPECT_EQ(window.date->text(), QStringLiteral("05/01/2026"));
    // Enter moves on to the next field, as Tab does, once the date is taken.
    EXPECT_TRUE(window.list->hasFocus());
    EXPECT_EQ(window.exits, 1);

    type(QStringLiteral("070226"));
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    // The run sees 7 February, so the control took its text before the button's click was handled.
    EXPECT_EQ(window.runs, QList<QDate>{QDate(2026, 2, 7)});
    EXPECT_EQ(window.date->text(), QStringLiteral("07/02/2026"));
    // One exit for Enter and one for the click.
    EXPECT_EQ(window.exits, 2);
    EXPECT_TRUE(sinks.messages.isEmpty());
}

TEST_F(DateEditTest, NeitherLeavingTheWindowNorClosingItIsHeldUpByATextNamingNoDay) {
    type(QStringLiteral("31/02/2026"));
    // A second top-level window takes the activation, so the date edit loses the focus to
    // something outside its own window. The text is not judged then and is still there on return.
    QWidget other;
    other.resize(200, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(window.date->hasFocus());
    EXPECT_EQ(window.date->text(), QStringLiteral("31/02/2026"));

    // B_Sair is clicked with the text still naming no day. The window closes without a message, an
    // exit or a change of date, whereas a click on B_Visualiza with the same text is refused.
    QTest::mouseClick(window.B_Sair, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(sinks.messages.isEmpty());
    EXPECT_EQ(window.exits, 0);
    EXPECT_EQ(window.date->date(), before);
}
