#include "forms/beep.h"
#include "forms/num_edit.h"
#include "forms/number_text.h"

#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

using r214::forms::TNumEdit;

namespace {

// A window holding the field and a second field to move the focus to, under Brazilian settings.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        previousBeep = r214::forms::setBeepSink([this] { ++beeps; });
        auto* layout = new QHBoxLayout(&window);
        edit = new TNumEdit;
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
    void TearDown() override { r214::forms::setBeepSink(previousBeep); }

    // Types keys into the focused field: characters as themselves, "<" for backspace.
    void type(const QString& keys) {
        for (QChar c : keys) {
            if (c == u'<')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
    }

    void leave() {
        other->setFocus();
        QCoreApplication::processEvents();
    }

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
    EXPECT_EQ(r214::forms::fixedForm(2.5, 0, brazil), QStringLiteral("3"));
    EXPECT_EQ(r214::forms::fixedForm(-0.001, 2, brazil), QStringLiteral("0,00"));
}

TEST_F(NumEditTest, TypedNumberIsShownGroupedWhenLeftAndPlainWhenEnteredAgain) {
    EXPECT_EQ(edit->formattedText(), QStringLiteral("0,00"));
    type(QStringLiteral("1234,5"));
    leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1.234,50"));
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTest, KeyFilter) {
    struct Case {
        const char* name;
        const char* text;
        int caret;
        int decimals;
        const char* keys;
        const char* result;
        int caretAfter;
        int beeps;
    };
    const Case cases[] = {
        {"'.' becomes the decimal separator", "12", 2, 2, ".", "12,", 3, 0},
        {"letters and spaces are refused", "12", 2, 2, "a ", "12", 2, 2},
        {"no decimal separator without decimals", "12", 2, 0, ",", "12", 2, 1},
        {"a second separator moves the caret after the first", "12,3", 1, 2, ",", "12,3", 3, 0},
        {"separator in the middle keeps at most the decimals after it", "12345", 1, 2, ",", "1,23", 2, 0},
        {"full decimals: a digit at the end is refused", "12,34", 5, 2, "5", "12,34", 5, 1},
        {"full decimals: a digit inside pushes the last one out", "12,34", 4, 2, "9", "12,39", 5, 0},
        {"backspace inside the decimals deletes one digit", "12,34", 4, 2, "<", "12,4", 3, 0},
        {"minus on a positive number", "15", 1, 2, "-", "-15", 2, 0},
        {"minus on a negative number", "-15", 2, 2, "-", "15", 1, 0},
        {"minus on zero", "0", 1, 2, "-", "0", 1, 0},
        {"nothing before the minus sign", "-15", 0, 2, "7", "-15", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beeps = 0;
        edit->setDecimals(c.decimals);
        start(QString::fromUtf8(c.text), c.caret);
        type(QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.result));
        EXPECT_EQ(edit->cursorPosition(), c.caretAfter);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(NumEditTest, EnterIsRefusedAndAMinusReplacesAWholeSelection) {
    start(QStringLiteral("15"), 2);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    edit->selectAll();
    type(QStringLiteral("-"));
    EXPECT_EQ(edit->text(), QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(edit->Value(), 0);
}

TEST_F(NumEditTest, LoweringDecimalsRoundsTheValue) {
    start(QStringLiteral("2,50"), 0);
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
    QCoreApplication::processEvents();
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());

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

TEST_F(NumEditTest, AClickSelectsAllOnlyWhenTheFieldWasNotFocused) {
    edit->setValue(1234);
    leave();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}
