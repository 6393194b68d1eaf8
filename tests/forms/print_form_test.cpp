/*
 * Drives a report window derived from TCF_Print_Form7 with simulated keys, clicks and closes, and
 * reads the outcome from what the window leaves behind. The window's handler notes its runs in a
 * list of events, while a message sink installed by the fixture collects the texts that would be
 * shown to the user. Focus matters in many of these tests, so a window is shown and made active
 * before keys or clicks are sent to it. The last tests cover the window's construction and
 * release, the preview window, and the field flags set through TCF_Global_Form7.
 */
#include "data/error.h"
#include "forms/db_grid.h"
#include "forms/messages.h"
#include "forms/preview7.h"
#include "forms/print_form7.h"
#include "report/rows_pipeline.h"
#include "support/test_database.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace r214;
using forms::TCF_Print_Form7;

namespace {

// Counts the Return presses that reach the grid itself and still passes each key on to TDBGrid, so
// a test can tell whether the window swallowed the key or let the grid have it.
class CountingGrid : public forms::TDBGrid {
public:
    using TDBGrid::TDBGrid;
    int enters = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return) ++enters;
        TDBGrid::keyPressEvent(event);
    }
};

// A report window as a derived window makes one: two fields, a memo, a grid, and a handler.
class ReportWindow : public TCF_Print_Form7 {
public:
    ReportWindow() {
        setClientSize(494, 361);
        // Qt's tab order follows the order in which the controls are created, so first, memo, grid
        // and last become successive stops. The Enter tests depend on this order; a control added
        // between them changes where Enter goes.
        first = new QLineEdit(this);
        first->setGeometry(10, 50, 100, 20);
        memo = new QPlainTextEdit(this);
        memo->setGeometry(10, 80, 100, 50);
        grid = new CountingGrid(this);
        grid->setGeometry(10, 140, 300, 100);
        // Two rows of three columns are enough for the grid test to step from column 1 to column 2
        // and then wrap within row 1.
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        last = new QLineEdit(this);
        last->setGeometry(10, 250, 100, 20);
    }

    void B_VisualizaClick(QObject* Sender) override {
        TCF_Print_Form7::B_VisualizaClick(Sender);
        // The event is noted before whileRunning is called, so a run that the hook ends with an
        // exception still counts as one entry.
        events << QStringLiteral("report:") + Sender->objectName();
        if (whileRunning) whileRunning();
    }

    QLineEdit* first;
    QPlainTextEdit* memo;
    CountingGrid* grid;
    QLineEdit* last;
    QStandardItemModel model;
    QStringList events;
    // Runs inside the report handler when set, which lets a test act, or throw, while the window
    // is still in the middle of a run.
    std::function<void()> whileRunning;
};

// A derived window whose filter notes every event it sees before its own constructor has
// finished, when its members are not all set yet.
class WindowBeingMade : public TCF_Print_Form7 {
public:
    explicit WindowBeingMade(QStringList& early) : m_early(early) {
        setWindowTitle(QStringLiteral("Janela em construção"));  // sends the window an event
        field = new QLineEdit(this);
        field->setGeometry(10, 50, 100, 20);
        // Set as the last step: an event filtered before this point would find the constructor
        // unfinished, and eventFilter records it.
        m_made = true;
    }

    QLineEdit* field;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The numeric event type is stored, not just a count, so that a failing test can print
        // which events came too early.
        if (!m_made) m_early << QString::number(int(event->type()));
        return TCF_Print_Form7::eventFilter(watched, event);
    }

private:
    QStringList& m_early;
    // Initialised before the constructor's body runs, so the filter can read it as soon as calls
    // reach this class.
    bool m_made = false;
};

class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures the fixture, so it must not outlive it: TearDown puts back the sink
        // that this call returned.
        previous = forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; });
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus changes reach the controls only while their window is active. Without this wait
        // the focus checks would depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { forms::setMessageSink(previous); }

    ReportWindow window;
    QStringList messages;
    forms::MessageSink previous;
};

}  // namespace

// Two windows open at once are never one exactly over the other: the first opens centred, and
// each one after it down and to the right of the last one still open, back at the screen's top
// left corner when it would leave the screen.
TEST_F(PrintFormTest, AWindowOpenedWhileOthersAreOpenCascadesFromTheLastOneStillOpen) {
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_EQ(window.pos(), screen.center() - window.rect().center());
    const QPoint step(30, 30);
    ReportWindow second;
    second.show();
    EXPECT_EQ(second.pos(), window.pos() + step);
    auto third = std::make_unique<ReportWindow>();
    third->show();
    EXPECT_EQ(third->pos(), second.pos() + step);
    // The two windows leave in different ways, third by being destroyed and second by being closed
    // while its object lives on. Neither may count any more, so fourth is placed one step from
    // window.
    third.reset();
    second.close();
    ReportWindow fourth;
    fourth.show();
    EXPECT_EQ(fourth.pos(), window.pos() + step);
    // Leaves a gap of 15 pixels, half a step, at the right and bottom edges. The next step of 30
    // would put a window about 15 pixels past both, so fifth has to start again at the top left
    // corner.
    fourth.move(screen.bottomRight() - QPoint(fourth.width() + step.x() / 2, fourth.height() + step.y() / 2));
    ReportWindow fifth;
    fifth.show();
    EXPECT_EQ(fifth.pos(), screen.topLeft());
}

TEST_F(PrintFormTest, EnterMovesToTheNextTabStopAndNeverReachesTheControl) {
    window.first->setFocus();
    QTest::keyClick(window.first, Qt::Key_Return);
    EXPECT_TRUE(window.memo->hasFocus());
    // Text is typed first so that an Enter reaching the memo would show as a change from "UE".
    QTest::keyClicks(window.memo, QStringLiteral("UE"));
    QTest::keyClick(window.memo, Qt::Key_Return);
    EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("UE"));  // no line break
    EXPECT_TRUE(window.grid->hasFocus());
    window.last->setFocus();
    QTest::keyClick(window.last, Qt::Key_Return);
    EXPECT_TRUE(window.first->hasFocus());  // wraps to the first tab stop
    QTest::keyClicks(window.first, QStringLiteral("a1"));
    QTest::keyClick(window.first, Qt::Key_Escape);
    EXPECT_EQ(window.first->text(), QStringLiteral("a1"));  // other keys are left alone
    EXPECT_TRUE(window.first->hasFocus());
}

TEST_F(PrintFormTest, EnterInAGridStepsThroughItsColumnsAndTheGridStillGetsIt) {
    window.grid->setFocus();
    // From row 1, column 1, the first Enter goes to column 2 and the second wraps to column 0 of
    // the same row. The count of two shows that the grid received both keys as well.
    window.grid->setCurrentIndex(window.model.index(1, 1));
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 2);
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 0);
    EXPECT_EQ(window.grid->currentIndex().row(), 1);
    EXPECT_EQ(window.grid->enters, 2);
    EXPECT_TRUE(window.grid->hasFocus());
}

TEST_F(PrintFormTest, TheEditedControlsExitRunsBeforeTheReportHandler) {
    // Both the exit and the report handler write to the same list, so its order proves which ran
    // first.
    window.bindExit(window.first, [&] { window.events << QStringLiteral("exit"); });
    window.first->setFocus();
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(window.events, (QStringList{"exit", "report:B_Visualiza"}));
    // The click leaves no control with the focus, which is how the edited field comes to be left
    // before the report starts.
    EXPECT_EQ(QApplication::focusWidget(), nullptr);

    window.events.clear();
    // The exception thrown by the exit must end as a message in the sink, with the report handler
    // not run and busy() false, so that the window can be used again.
    window.bindExit(window.last, [] { throw data::Error::userInput(QStringLiteral("Código inválido")); });
    window.last->setFocus();
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(window.events.isEmpty());  // a failing exit ends the click
    EXPECT_EQ(messages, QStringList{"Código inválido"});
    EXPECT_FALSE(window.busy());
}

TEST_F(PrintFormTest, ASecondClickDuringARunIsRefusedSilently) {
    int refusals = 0;
    window.whileRunning = [&] {
        window.whileRunning = nullptr;
        window.B_Visualiza->click();  // re-entry while the first run goes on
        ++refusals;
    };
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    // One entry means the inner click did not start a second run. The counter, raised after that
    // click, shows that the click returned and the first run carried on to its end.
    EXPECT_EQ(window.events, QStringList{"report:B_Visualiza"});
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrintFormTest, AFailingRunIsShownAndTheNextClickRunsAgain) {
    window.whileRunning = [&] { throw data::Error::database(QStringLiteral("ORA-00942: table or view does not exist")); };
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"ORA-00942: table or view does not exist"});
    // The exception must not leave the window marked as busy, or the next click would be refused.
    // Both runs are in the list, the failed one included, which gives two events.
    EXPECT_FALSE(window.busy());
    window.whileRunning = nullptr;
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(window.events.size(), 2);
}

TEST_F(PrintFormTest, MenuItemsPassTheirButtonAndUnboundButtonsOnlyTakeTheFocus) {
    // The menu item runs the handler with B_Visualiza as its Sender, which the noted object name
    // proves.
    window.Visualiza1Click();
    EXPECT_EQ(window.events, QStringList{"report:B_Visualiza"});
    window.first->setFocus();
    window.Imprime1Click();  // B_Imprime's own handler does nothing in this window
    EXPECT_EQ(window.events.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST(WindowLifetime, NoHandlerRunsBeforeTheWindowIsMadeNorOnceItsReleaseHasBegun) {
    QStringList early;
    auto window = std::make_unique<WindowBeingMade>(early);
    EXPECT_TRUE(early.isEmpty()) << "events seen while being made: " << early.join(u' ').toStdString();

    int exits = 0;
    window->bindExit(window->field, [&] { ++exits; });
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The field must hold the focus when the release begins: destroying a focused control is what
    // could set off its exit. Without the focus, zero exits would prove nothing.
    window->field->setFocus();
    ASSERT_TRUE(window->field->hasFocus());
    window.reset();
    EXPECT_EQ(exits, 0);
}

TEST_F(PrintFormTest, PreviewReleasesItsWindowWhenItClosesAndTheReferenceFollows) {
    r214::testing::RowsPipeline rows({{{"N", 1}}});
    report::Report report;
    report.pipeline = &rows;
    report.detail.height = 10000;
    QPointer<forms::TCF_Preview7> shown;
    bool previewed = false;
    // Starts as a value the preview must not have, so a null owner afterwards can only have been
    // read from the preview window.
    QWidget* owner = &window;
    QObject frame;
    // Queued before Preview is called, because Preview returns only after its window closes. The
    // timer fires while the preview is open, looks at it and closes it; otherwise the test would
    // wait there.
    QTimer::singleShot(0, &frame, [&] {
        shown = forms::CF_Preview7;
        if (!shown) return;
        previewed = shown->isVisible();
        owner = shown->parentWidget();
        shown->close();
    });
    window.Preview(nullptr, report);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(owner, nullptr);  // the application's window, not the report window's
    // The QPointer turns null when the window is destroyed, so this shows it was released by the
    // time Preview returned, not merely hidden.
    EXPECT_TRUE(shown.isNull());
    EXPECT_FALSE(forms::CF_Preview7);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST(ProviderFlags, SetFlagKeyAndSetFlagField) {
    r214::testing::TestDatabase database;
    database.commit();
    auto connection = database.connect(false);
    data::Query query(*connection);
    query.setSql({QStringLiteral("SELECT 1 ID, 2 SEQ, 3 NOME, 4 OUTRO FROM DUAL")});
    query.open();
    using data::ProviderFlag;
    const data::ProviderFlags key = ProviderFlag::InUpdate | ProviderFlag::InWhere | ProviderFlag::InKey;
    // NOME and OUTRO begin with Hidden set so that the checks can show that SetFlagKey leaves this
    // flag alone.
    query.fieldByName(QStringLiteral("NOME")).setProviderFlags(ProviderFlag::InUpdate | ProviderFlag::InWhere | ProviderFlag::Hidden);
    query.fieldByName(QStringLiteral("OUTRO")).setProviderFlags(ProviderFlag::Hidden | ProviderFlag::InWhere);

    forms::TCF_Global_Form7::SetFlagKey(query, {});
    EXPECT_EQ(query.field(0).providerFlags(), ProviderFlag::InUpdate | ProviderFlag::InWhere);
    // ID and SEQ become keys. The lower-case "nome" does not make NOME one: like the unlisted
    // OUTRO, it loses InWhere and keeps its other flags.
    forms::TCF_Global_Form7::SetFlagKey(query, {QStringLiteral("ID"), QStringLiteral("nome"), QStringLiteral("SEQ")});
    EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).providerFlags(), key);
    EXPECT_EQ(query.fieldByName(QStringLiteral("SEQ")).providerFlags(), key);
    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME")).providerFlags(), ProviderFlag::InUpdate | ProviderFlag::Hidden);
    EXPECT_EQ(query.fieldByName(QStringLiteral("OUTRO")).providerFlags(), data::ProviderFlags(ProviderFlag::Hidden));

    query.fieldByName(QStringLiteral("OUTRO")).setRequired(true);
    // The names are handled in order: OUTRO is changed and loses its required mark, NADA is
    // unknown and throws, and ID is not reached. The change already made to OUTRO is not undone.
    EXPECT_THROW(forms::TCF_Global_Form7::SetFlagField(query, {QStringLiteral("OUTRO"), QStringLiteral("NADA"), QStringLiteral("ID")},
                                                       ProviderFlag::Hidden),
                 data::Error);
    EXPECT_EQ(query.fieldByName(QStringLiteral("OUTRO")).providerFlags(), data::ProviderFlags(ProviderFlag::Hidden));
    EXPECT_FALSE(query.fieldByName(QStringLiteral("OUTRO")).required());
    EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).providerFlags(), key);  // after the unknown name: untouched
}
