/*
 * Drives a report preview window by keys, mouse and wheel, and reads the outcome from its viewer,
 * page field, zoom list, status line and the sinks that collect messages and beeps. The fixture
 * builds a 300-row report and a window without showing them, so a test can change either before it
 * calls open(). After opening, further pages are made from the event loop; tests that need them
 * run events or ask for the last page. The remembered zoom lives in a folder of the test's own,
 * which is why a fresh window starts at page width.
 */
#include "data/error.h"
#include "forms/preview7.h"
#include "session/preferences.h"
#include "session/role_password_setting.h"
#include "report/rows_pipeline.h"
#include "support/preview_window.h"
#include "support/user_folders.h"
#include "support/user_sinks.h"

#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

using namespace r214;
using forms::TCF_Preview7;

namespace {

// Report lengths are whole numbers, 1000 to the millimetre, so a detail row of 10 * mm is one
// centimetre high.
constexpr int mm = 1000;

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        std::vector<QVariantMap> rows;
        // At 15 rows a page these make 20 pages: enough for the tests to visit page 5, and few
        // enough for 99 to lie past the end.
        for (int i = 1; i <= 300; ++i) rows.push_back({{"N", i}});
        pipeline = std::make_unique<r214::testing::RowsPipeline>(rows);
        // The report holds a plain pointer and the fixture keeps ownership, so a test that
        // replaces the pipeline must set this pointer again.
        report.pipeline = pipeline.get();
        report.header.height = 20 * mm;
        report.detail.height = 10 * mm;
        report.detail.add(report::DataField{.name = "n", .field = "N", .box = {0, 0, 20 * mm, 5 * mm}});
        report.footer.height = 10 * mm;
        preview = std::make_unique<TCF_Preview7>();
        // Tests about scrolling choose a wider and lower window than this, since they need a page
        // that does not fit in height.
        preview->resize(941, 658);
    }

    // Shows the window as Execute does, without its modal loop.
    void open() {
        ASSERT_TRUE(r214::testing::showPreview(*preview, report));
    }

    QScrollBar& vertical() { return *preview->ppViewer1->verticalScrollBar(); }
    // Pages count from 1.
    int page() const { return preview->ppViewer1->absolutePageNo(); }

    // Turns the mouse wheel over the page by one notch, up (+1) or down (-1).
    void wheel(int notches, Qt::KeyboardModifiers modifiers = {}) {
        // A scroll area takes wheel events on its viewport, so the event goes there. One notch is
        // 120 in Qt's angle units; the pixel delta stays null, as with a plain mouse wheel.
        QWidget* viewport = preview->ppViewer1->viewport();
        const QPointF at = viewport->rect().center();
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    void activateOtherWindow(QWidget& other) {
        other.show();
        QApplication::setActiveWindow(&other);
        // Activation is reported by the platform later, so the helper waits for it before the test
        // goes on to check what it did to the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    void activatePreview() {
        QApplication::setActiveWindow(preview.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
    }

    r214::testing::UserSinks sinks;  // first, so that it outlives the window
    r214::testing::UserFolders user;  // the zoom a preview remembers is this test's own

    // Members are destroyed in reverse order: the window goes first, while the report and the
    // pipeline it reads are still there.
    report::Report report;
    std::unique_ptr<r214::testing::RowsPipeline> pipeline;
    std::unique_ptr<TCF_Preview7> preview;
};

}  // namespace

TEST_F(PreviewTest, OpeningProducesTheReportOnceAndShowsPageOneAtPageWidth) {
    open();
    EXPECT_TRUE(preview->executed());
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(preview->ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::PageWidth);
    EXPECT_EQ(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    // The address identifies this production. Leaving the page field and coming back runs its exit
    // and enter handling, and neither may produce the report again.
    const report::ReportDocument* produced = preview->ppViewer1->document();
    preview->AdrockComboBox1->setFocus();
    preview->NumEdit1->setFocus();
    EXPECT_EQ(preview->ppViewer1->document(), produced);
    EXPECT_TRUE(sinks.messages.isEmpty());
}

// Later pages are made from a timer, outside any handler: the failure still reaches the user,
// once, worded by its kind.
TEST_F(PreviewTest, AFailureWhileMakingLaterPagesIsShownAsTheUserReadsIt) {
    struct Case {
        const char* failure;
        data::Error error;
        QString seen;
    };
    // A database error is shown in its own words. An internal one is replaced by a general
    // sentence that points to the log, so the element's name does not reach the user.
    const Case cases[] = {
        {"the database's", data::Error::database(QStringLiteral("ORA-03113: end-of-file on communication channel")),
         QStringLiteral("ORA-03113: end-of-file on communication channel")},
        {"ours", data::Error::internal(QStringLiteral("Elemento do relatório não encontrado: ppLabel18.")),
         QStringLiteral("Não foi possível produzir o relatório por uma falha interna do programa. "
                        "Os detalhes foram registrados no log.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        // The sink gathers messages across the cases, and the wait below ends at the first one, so
        // an old message would end it too early.
        sinks.messages.clear();
        int printed = 0;
        report.detail.beforePrint = [&] {
            // Row 100 lies on page 7 at 15 rows a page, so page one is already on screen when the
            // error is thrown.
            if (++printed == 100) throw c.error;
        };
        // A new window for each case, free of the failure the last one met.
        preview = std::make_unique<TCF_Preview7>();
        open();
        // The number of rounds is limited, so a failure that is never reported ends in a failed
        // expectation instead of an endless loop.
        for (int i = 0; i < 1000 && sinks.messages.isEmpty(); ++i) QCoreApplication::processEvents();
        EXPECT_EQ(sinks.messages, QStringList{c.seen});
        EXPECT_EQ(preview->ppViewer1->status(), c.seen);
        EXPECT_EQ(preview->ppViewer1->pageCount(), 0);  // a partial report is never taken for the whole
    }
}

// A long day: the status line counts the pages made so far until the last one is made, then
// gives the total, grouped as the page field groups it.
TEST_F(PreviewTest, TheStatusLineCountsThePagesWhileTheyAreMadeAndThenGivesTheTotal) {
    std::vector<QVariantMap> rows;
    for (int i = 1; i <= 15000; ++i) rows.push_back({{"N", i}});  // 15 rows a page: 1,000 pages
    // The assignment destroys the old pipeline, to which the report still points until the next
    // line.
    pipeline = std::make_unique<r214::testing::RowsPipeline>(rows);
    report.pipeline = pipeline.get();
    open();
    const auto status = [this] { return preview->L_Status->text().toStdString(); };
    // Asked again for each comparison, because the count grows whenever events are run.
    const auto made = [this] { return preview->ppViewer1->document()->generatedCount(); };
    // If every page were already made, the form with the ellipsis could not be seen.
    ASSERT_LT(made(), 1000);
    EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página 1 de %1…").arg(made())) << status();
    QTest::mouseClick(preview->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página 2 de %1…").arg(made())) << status();
    // Going to the last page requires all of them to be made, so from here on the status line
    // gives the total without an ellipsis.
    QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página 1.000 de 1.000")) << status();
    QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página 1 de 1.000")) << status();
}

TEST_F(PreviewTest, TypingAPageAndEnterGoesThereAndKeepsTheFocus) {
    open();
    // With the old number selected, the digit replaces it; otherwise it would be added to the 1
    // already there.
    preview->NumEdit1->selectAll();
    QTest::keyClick(preview->NumEdit1, '3');
    QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
    EXPECT_EQ(page(), 3);
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    EXPECT_EQ(sinks.beeps, 1);  // the Enter character itself is refused by the field
    preview->NumEdit1->selectAll();
    QTest::keyClick(preview->NumEdit1, '5');
    preview->AdrockComboBox1->setFocus();  // leaving the field goes to the page too
    EXPECT_EQ(page(), 5);
}

TEST_F(PreviewTest, KeyboardScrollsAndCrossesPagesAtTheEdges) {
    preview->resize(1600, 600);  // page width then needs scrolling
    open();
    // Without a scroll range, each key below would cross a page at once and the scrolling steps
    // would prove nothing.
    ASSERT_GT(vertical().maximum(), 0);
    // The keys are sent to the page field, which must hand the navigation keys on to the page
    // view.
    auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(preview->NumEdit1, k, modifiers); };
    key(Qt::Key_PageDown);
    // Page Down moves ten single steps, or as far as the end if that is nearer.
    EXPECT_EQ(vertical().value(), std::min(vertical().maximum(), 10 * vertical().singleStep()));
    key(Qt::Key_End);
    EXPECT_EQ(vertical().value(), vertical().maximum());
    // At the bottom edge the same key goes on to the top of the next page. Page Up at the top does
    // the reverse and lands at the bottom of the page before, so reading continues without a gap.
    key(Qt::Key_PageDown);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(vertical().value(), 0);
    key(Qt::Key_PageUp);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical().value(), vertical().maximum());
    key(Qt::Key_Up);
    EXPECT_EQ(vertical().value(), vertical().maximum() - vertical().singleStep());
    key(Qt::Key_Home);
    EXPECT_EQ(vertical().value(), 0);
    EXPECT_EQ(page(), 1);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(page(), preview->ppViewer1->pageCount());
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);  // not Ctrl alone: the plain action
    EXPECT_EQ(vertical().value(), 0);
}

TEST_F(PreviewTest, ZoomChoicesAndShortcuts) {
    open();
    // Setting the text from code does not emit activated, which Qt keeps for a user's choice, so
    // it is emitted by hand. The list takes the focus first, as it would for a user, so that the
    // focus check afterwards means something.
    auto choose = [this](const QString& item) {
        preview->AdrockComboBox1->setFocus();
        preview->AdrockComboBox1->setCurrentText(item);
        emit preview->AdrockComboBox1->activated(preview->AdrockComboBox1->currentIndex());
    };
    choose(QStringLiteral("Tamanho Normal"));
    const double normal = preview->ppViewer1->scale();
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    EXPECT_EQ(preview->NumEdit1->selectedText(), preview->NumEdit1->text());
    choose(QStringLiteral("100%"));
    // "Tamanho Normal" and "100%" are two items for the same scale.
    EXPECT_DOUBLE_EQ(preview->ppViewer1->scale(), normal);
    choose(QStringLiteral("Página Inteira"));
    EXPECT_EQ(preview->ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::WholePage);

    // Ctrl+Z leads to the zoom list and Ctrl+G back to the page field.
    QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(preview->AdrockComboBox1->hasFocus());
    QTest::keyClick(preview->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
}

TEST_F(PreviewTest, PageNumbersAreGroupedWhenTheFieldIsLeft) {
    open();
    preview->AdrockComboBox1->setFocus();
    // Set after the focus has gone, so the field shows the grouped form at once. The value is past
    // the last page, but with no exit to follow it moves nothing.
    preview->NumEdit1->setValue(1000);
    EXPECT_EQ(preview->NumEdit1->formattedText(), QStringLiteral("1.000"));
}

TEST_F(PreviewTest, APagePastTheEndShowsTheLastPageAndTheFieldSaysWhich) {
    open();
    // Going to the last page completes the report, so the number read next is the final count.
    preview->ppViewer1->lastPage();
    const int last = page();
    ASSERT_GT(last, 3);
    // From page 1 the view moves to the end. From the last page it has nowhere to go, yet the 99
    // in the field must still be replaced by the real number.
    for (const int start : {1, last}) {  // also when the page on screen does not change
        SCOPED_TRACE(start);
        preview->ppViewer1->gotoPage(start);
        preview->NumEdit1->selectAll();
        QTest::keyClicks(preview->NumEdit1, QStringLiteral("99"));
        QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
        EXPECT_EQ(page(), last);
        EXPECT_EQ(preview->NumEdit1->text(), QString::number(last));
    }
}

TEST_F(PreviewTest, RestoringTheMinimisedWindowIsNotANewShow) {
    open();
    QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(preview->AdrockComboBox1, Qt::Key_Down);  // "Página Inteira"
    ASSERT_EQ(preview->AdrockComboBox1->currentText(), QStringLiteral("Página Inteira"));
    QTest::keyClick(preview->NumEdit1, '3');
    QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
    const report::ReportDocument* produced = preview->ppViewer1->document();

    // A window that comes back from the minimised state can receive show events again. Taking them
    // for a first opening would produce the report anew and reset the zoom and the page, so the
    // checks below compare all three with what was there before.
    preview->windowHandle()->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    preview->windowHandle()->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    activatePreview();
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview->executed());
    EXPECT_EQ(preview->ppViewer1->document(), produced);
    EXPECT_EQ(preview->AdrockComboBox1->currentText(), QStringLiteral("Página Inteira"));
    EXPECT_EQ(preview->ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::WholePage);
    EXPECT_EQ(page(), 3);
}

// Losing the focus because another window became active does not count as leaving the field. The
// typed 4 therefore waits, unselected, until Ctrl+Z moves the focus within the preview, and that
// exit goes to page 4.
TEST_F(PreviewTest, ThePageFieldEntersAndExitsOnlyAsTheFocusMovesInsideTheWindow) {
    open();
    QWidget other;
    other.resize(200, 100);
    preview->NumEdit1->selectAll();
    QTest::keyClick(preview->NumEdit1, '4');
    activateOtherWindow(other);
    EXPECT_EQ(page(), 1);  // no exit: the field still holds what was typed
    activatePreview();
    EXPECT_EQ(preview->NumEdit1->text(), QStringLiteral("4"));
    EXPECT_FALSE(preview->NumEdit1->hasSelectedText());  // no enter either: nothing was selected again
    QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page(), 4);
    EXPECT_TRUE(sinks.messages.isEmpty());
}

TEST_F(PreviewTest, ALaterPageThatFailsLeavesTheReportToBeProducedAgain) {
    int failures = 0;
    int productions = 0;
    report.detail.beforePrint = [&] {
        // While a row is being printed the pipeline stands on it, so this reads the number of the
        // current row.
        const int row = pipeline->value(QStringLiteral("N")).toInt();
        // Row 1 is printed once per run, which makes this a count of productions.
        productions += row == 1;
        // The counter is touched only at row 150, the last row of page 10. It throws the first
        // time and lets the second production through.
        if (row == 150 && failures++ == 0) throw data::Error::database(QStringLiteral("falha na página"));
    };
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sinks.messages.isEmpty(); }, 5000));
    EXPECT_EQ(sinks.messages, QStringList{"falha na página"});
    EXPECT_FALSE(preview->executed());
    EXPECT_EQ(productions, 1);

    // Moves to the zoom list and back. Entering the page field again produces the report, because
    // the failure left it marked as not executed.
    QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(preview->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(preview->executed());
    EXPECT_EQ(productions, 2);
    preview->ppViewer1->lastPage();
    // After the last page has been asked for, the pages made and the pages counted must agree,
    // which shows the second run to be complete.
    EXPECT_EQ(preview->ppViewer1->document()->generatedCount(), preview->ppViewer1->pageCount());
    EXPECT_EQ(sinks.messages.size(), 1);
}

TEST_F(PreviewTest, TheWheelTurnsPagesAtTheEdgesAndZoomsWithCtrl) {
    preview->resize(1600, 600);  // page width then needs scrolling
    open();
    ASSERT_GT(vertical().maximum(), 0);
    wheel(-1);
    EXPECT_GT(vertical().value(), 0);  // inside the page the wheel scrolls
    EXPECT_EQ(page(), 1);
    wheel(1);
    wheel(1);  // at the top of the first page there is no page before
    EXPECT_EQ(vertical().value(), 0);
    EXPECT_EQ(page(), 1);
    // The wheel turns the page only from an edge, so the view is first taken to the bottom.
    QTest::keyClick(preview->NumEdit1, Qt::Key_End);
    wheel(-1);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(vertical().value(), 0);
    wheel(1);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical().value(), vertical().maximum());
    EXPECT_EQ(preview->NumEdit1->text(), QStringLiteral("1"));

    // Page width is about 150% here: the zoom steps through the list's percentages and past its
    // largest to 400%, which the status line names while the list has no item for it.
    const double fitted = preview->ppViewer1->shownPercentage();
    ASSERT_GT(fitted, 100);
    // The fitted zoom must lie between two listed percentages, so that the first step up is known
    // to be 150%.
    ASSERT_LT(fitted, 150);
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        // Returns an action to be run later, with the key and modifiers copied into it. Ctrl is
        // added here for all of them.
        return [=, this] { QTest::keyClick(preview->NumEdit1, k, Qt::ControlModifier | modifiers); };
    };
    // The steps run in order on one window and each starts from the percentage the step before it
    // left, so they cannot be rearranged on their own.
    struct Step {
        const char* input;
        std::function<void()> act;
        int percentage;
        const char* item;  // empty: no item of the list is chosen
    };
    const Step steps[] = {
        {"Ctrl+wheel up", [&] { wheel(1, Qt::ControlModifier); }, 150, "150%"},
        {"Ctrl+wheel up past the list", [&] { wheel(1, Qt::ControlModifier); }, 200, ""},
        {"Ctrl+keypad plus", key(Qt::Key_Plus, Qt::KeypadModifier), 300, ""},
        {"Ctrl+plus", key(Qt::Key_Plus, {}), 400, ""},
        {"Ctrl+plus at the largest", key(Qt::Key_Plus, {}), 400, ""},
        {"Ctrl+keypad minus", key(Qt::Key_Minus, Qt::KeypadModifier), 300, ""},
        {"Ctrl+wheel down", [&] { wheel(-1, Qt::ControlModifier); }, 200, ""},
        {"Ctrl+minus back into the list", key(Qt::Key_Minus, {}), 150, "150%"},
        {"Ctrl+minus", key(Qt::Key_Minus, {}), 100, "100%"},
        {"Ctrl+minus again", key(Qt::Key_Minus, {}), 75, "75%"},
        {"Ctrl+plus", key(Qt::Key_Plus, {}), 100, "100%"},
        {"Ctrl+wheel down", [&] { wheel(-1, Qt::ControlModifier); }, 75, "75%"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.input);
        step.act();
        // Compared with a tolerance, since a percentage worked out from a scale need not come out
        // exact.
        EXPECT_NEAR(preview->ppViewer1->shownPercentage(), step.percentage, 0.01);
        const QString item = QString::fromUtf8(step.item);
        EXPECT_EQ(preview->AdrockComboBox1->currentText(), item);
        if (item.isEmpty()) {
            // For a zoom outside the list, the empty box shows the percentage as its placeholder
            // and the status line names it too. At 200% they read "200%" and "Zoom 200%"; at 150%
            // the status text is empty.
            EXPECT_EQ(preview->AdrockComboBox1->placeholderText(), QStringLiteral("%1%").arg(step.percentage));
            EXPECT_EQ(preview->L_Zoom->text(), QStringLiteral("Zoom %1%").arg(step.percentage));
        } else {
            EXPECT_TRUE(preview->L_Zoom->text().isEmpty()) << preview->L_Zoom->text().toStdString();
        }
    }
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    EXPECT_EQ(preview->NumEdit1->text(), QStringLiteral("1"));  // the field kept its page, not a '-'

    // The next preview opens at the zoom chosen last.
    TCF_Preview7 next;
    next.ppViewer1->setReport(&report);
    next.show();
    EXPECT_EQ(next.AdrockComboBox1->currentText(), QStringLiteral("75%"));
    EXPECT_NEAR(next.ppViewer1->shownPercentage(), 75, 0.01);
    next.close();
    // So does a zoom outside the list.
    for (int step = 0; step < 3; ++step) wheel(1, Qt::ControlModifier);
    // Three notches took the fixture's window from 75% through 100% and 150% to 200%, and this new
    // window must open there.
    TCF_Preview7 closer;
    closer.ppViewer1->setReport(&report);
    closer.show();
    EXPECT_NEAR(closer.ppViewer1->shownPercentage(), 200, 0.01);
    EXPECT_EQ(closer.L_Zoom->text(), QStringLiteral("Zoom 200%"));
}

TEST_F(PreviewTest, TheZoomIsAPreferenceKeptApartFromTheRolePassword) {
    open();
    QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(preview->AdrockComboBox1, Qt::Key_Down);  // "Página Inteira"
    // The choice is stored as the item's own text, and can be read back while the window is still
    // open.
    EXPECT_EQ(QSettings(session::preferencesFilePath(), QSettings::IniFormat).value(QStringLiteral("preview/zoom")),
              QStringLiteral("Página Inteira"));
    // The two files share a folder, yet choosing a zoom must not bring the settings file into
    // being.
    EXPECT_EQ(QFileInfo(session::preferencesFilePath()).absolutePath(), QFileInfo(session::settingsFilePath()).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(session::settingsFilePath()));
}

// A preference is a courtesy: when it cannot be kept the window goes on without a word.
TEST_F(PreviewTest, AZoomThatCannotBeKeptStillChangesTheZoomWithoutAMessage) {
    struct Case {
        const char* meaning;
        std::function<bool(const QString& preferences)> spoil;
    };
    // Each case puts the wrong kind of thing in the way: a folder under the file's name, or a file
    // where its folder belongs. Neither lets the preferences be written.
    const Case cases[] = {
        {"the preferences file is a folder", [](const QString& path) { return QDir().mkpath(path); }},
        {"the configuration folder is a file",
         [](const QString& path) {
             QFile file(QFileInfo(path).absolutePath());
             return file.open(QIODevice::WriteOnly);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        // Clears what the case before left behind, so that the next obstacle can be put in place.
        r214::testing::UserFolders::forgetPreferences();
        ASSERT_TRUE(c.spoil(session::preferencesFilePath()));
        // A new window is opened after the spoiling, so starting up with unusable preferences is
        // covered as well as changing the zoom.
        preview = std::make_unique<TCF_Preview7>();
        open();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_Down);  // "Página Inteira"
        EXPECT_EQ(preview->ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::WholePage);
        // Goes through the zoom shortcut as well as the list, since both change the zoom that is
        // to be remembered.
        QTest::keyClick(preview->NumEdit1, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(preview->ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::Percentage);
        EXPECT_TRUE(preview->NumEdit1->hasFocus());
        EXPECT_TRUE(sinks.messages.isEmpty()) << sinks.messages.join(u'\n').toStdString();
    }
}

// Releasing the window hides it and takes the focus from the page field; the field's exit
// handler must not run on a window that is being destroyed.
TEST_F(PreviewTest, ReleasingAVisiblePreviewRunsNoHandler) {
    open();
    ASSERT_TRUE(preview->NumEdit1->hasFocus());
    preview->NumEdit1->setText(QStringLiteral("99999999999"));  // leaving the field would refuse it with a message
    preview.reset();
    // Gives anything posted during the destruction a chance to run and show its message before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sinks.messages.isEmpty()) << sinks.messages.join(u'\n').toStdString();
}

TEST_F(PreviewTest, ExecuteReturnsWhenEscapeCloses) {
    bool shown = false;
    QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
    // Execute does not return until the window closes, so the user's part is queued beforehand and
    // runs inside its modal loop.
    QTimer::singleShot(0, &frame, [&] {
        QApplication::setActiveWindow(preview.get());
        if (!QTest::qWaitForWindowActive(preview.get())) {
            // Closing lets Execute return when activation fails. The flag then stays false and the
            // test fails instead of hanging.
            preview->close();
            return;
        }
        // Noted while the window is still open, because these facts can no longer be seen once
        // Execute has returned.
        shown = preview->isVisible() && preview->executed() && preview->NumEdit1->hasFocus();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    preview->Execute(report);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(preview->isVisible());
}
