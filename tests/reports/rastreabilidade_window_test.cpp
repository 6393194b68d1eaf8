/*
 * Drives the report's window as a user does, with focus, keys and clicks, and checks the lists it
 * offers, its messages, the codes of key 3 and what is printed or previewed. The fixture diverts
 * the outlets: messages and beeps go into members, and printing only lays out the pages and counts
 * them. The preview and the dialogs run a loop of their own inside the click that opens them, so
 * whatever answers them is queued before the click and its findings are checked afterwards. Much
 * of the window's work starts when the focus leaves a control, which is why the tests move the
 * focus and do not merely set values.
 */
#include "forms/beep.h"
#include "forms/messages.h"
#include "forms/preview7.h"
#include "report/devices.h"
#include "reports/rastreabilidade_window.h"
#include "session/preferences.h"
#include "support/modal_dialog.h"
#include "support/report_fixture.h"
#include "support/user_folders.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

using namespace r214;
using r214::testing::fixtureDay;
using reports::TF_RRastreabilidadeCaracterisitcasAbate;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        r214::testing::addReportFixture(database);
        database.commit();
        session = r214::testing::connectSession(database, QStringLiteral("1"));
        // Both sinks point to this fixture, so TearDown puts the former ones back before it is
        // destroyed.
        previous = forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; });
        previousBeep = forms::setBeepSink([this] { ++beeps; });
        search = std::make_unique<search::TF_PesquisaGlobal7Report>(session->DBXConnection);
        window = std::make_unique<TF_RRastreabilidadeCaracterisitcasAbate>(*session, *search);
        // Replaces the printer: each print adds its number of pages, so the counter also shows
        // whether anything was printed at all.
        window->printReport = [this](report::Report& r) { printedPages += report::generateAllPages(r).size(); };
        window->show();
        QApplication::setActiveWindow(window.get());
        // Focus checks and the handlers tied to focus need an active window, so a test does not
        // start without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        forms::setMessageSink(previous);
        forms::setBeepSink(previousBeep);
    }

    // Types the date over the whole date and leaves the date edit, which reloads the lots.
    void setDate(QDate date) {
        // Reached by Tab, the edit has its whole text selected, and the keys replace the old date
        // instead of being inserted into it.
        window->cxDateEditDataAbate->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window->cxDateEditDataAbate, date.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(window->cxDateEditDataAbate, Qt::Key_Tab);
    }

    void activateOtherWindow(QWidget& other) {
        other.show();
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    void activateWindow() {
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Acts on the destination search once it is on screen.
    void whenSearchShown(std::function<void()> action) {
        // Queued before the search is opened, because opening it does not return until it is
        // closed; the timer fires inside its loop. It then waits up to five seconds for the search
        // to be visible, and the action does not run if it never is.
        QTimer::singleShot(0, search.get(), [this, action] {
            if (QTest::qWaitFor([this] { return search->isVisible(); }, 5000)) action();
        });
    }

    // Drops the line list down and picks an item, as the user does.
    void chooseLine(int index) {
        window->DBLookupComboBoxLinha->showPopup();
        window->DBLookupComboBoxLinha->setCurrentIndex(index);
        window->DBLookupComboBoxLinha->hidePopup();
    }

    QStringList lots() const {
        QStringList items;
        for (int i = 0; i < window->DBLookupComboBoxLote->count(); ++i) items << window->DBLookupComboBoxLote->itemText(i);
        return items;
    }

    // Gives the destination codes the report will filter by, in ROWID order, since the tests
    // compare their order too.
    QStringList keyThree() const {
        data::Query query(session->DBXConnection);
        query.setSql({QStringLiteral("SELECT CARACTER FROM VELDA.CLAUSULA_IN WHERE CHAVE = 3 ORDER BY ROWID")});
        query.open();
        QStringList codes;
        for (; !query.eof(); query.next()) codes << query.field(0).asString();
        return codes;
    }

    // The folder an export is offered in is a preference: another test's, removed while this
    // one's dialog is open, would take the name typed there away.
    r214::testing::UserFolders user;
    r214::testing::TestDatabase database;
    // Destroyed in reverse: the window first, then the search and the session it refers to, and
    // the database after them.
    std::unique_ptr<session::TGlobal_Library> session;
    std::unique_ptr<search::TF_PesquisaGlobal7Report> search;
    std::unique_ptr<TF_RRastreabilidadeCaracterisitcasAbate> window;
    QStringList messages;
    forms::MessageSink previous;
    forms::BeepSink previousBeep;
    int beeps = 0;
    size_t printedPages = 0;
};

}  // namespace

TEST_F(WindowTest, FirstShowOffersTodayTheActiveCompanysFirstLineAndAllLots) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("R214 - Rastreabilidade Características do Abate - Empresa 1"));
    EXPECT_EQ(window->cxDateEditDataAbate->date(), QDate::currentDate());
    EXPECT_EQ(window->DBLookupComboBoxLinha->keyValue().toInt(), 11);
    EXPECT_EQ(window->DBLookupComboBoxLinha->currentText(), QStringLiteral("Linha A"));
    EXPECT_EQ(window->DBLookupComboBoxLote->keyValue().toInt(), 0);
    EXPECT_EQ(window->DBLookupComboBoxLote->currentText(), QStringLiteral("< Todos >"));
    // This text stands only until the memo is first left. An exit without codes writes "< Todas >"
    // instead, which lets other tests tell whether the exit has run.
    EXPECT_EQ(window->lblDestinos->text(), QStringLiteral("<Todos>"));
    EXPECT_TRUE(window->DBLookupComboBoxLinha->hasFocus());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WindowTest, TheChosenLotStaysOnlyWhileTheReloadedListHasItsSequence) {
    setDate(fixtureDay);
    // The lots go by number: sorted as text, 12 would come before 7.
    EXPECT_EQ(lots(), (QStringList{"< Todos >", "( 7 )JOÃO - FAZENDA X", "( 8 )ANA - FAZENDA Y", "( 12 )ANA - FAZENDA Y"}));
    window->DBLookupComboBoxLote->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->DBLookupComboBoxLote, Qt::Key_Down);
    ASSERT_EQ(window->DBLookupComboBoxLote->keyValue().toInt(), 7);

    chooseLine(1);  // Linha B, of the same company: the same lots, lot 7 stays
    EXPECT_EQ(window->DBLookupComboBoxLote->keyValue().toInt(), 7);
    EXPECT_EQ(window->DBLookupComboBoxLote->currentText(), QStringLiteral("( 7 )JOÃO - FAZENDA X"));

    setDate(fixtureDay.addDays(-1));  // no lot 7 that day: all lots, shown and run
    EXPECT_EQ(lots(), (QStringList{"< Todos >", "( 3 )JOÃO - FAZENDA X"}));
    EXPECT_EQ(window->DBLookupComboBoxLote->keyValue().toInt(), 0);
    EXPECT_EQ(window->DBLookupComboBoxLote->currentText(), QStringLiteral("< Todos >"));
    // The day before has one carcass and no lot 7. Finding that carcass shows that the run uses
    // the lot on display and not the one chosen earlier.
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(window->report.dataSets.Q_Relatorio.recordCount(), 1);
    setDate(fixtureDay);
    // Once dropped, the choice is forgotten: returning to a day that has lot 7 does not select it
    // again.
    EXPECT_EQ(window->DBLookupComboBoxLote->currentText(), QStringLiteral("< Todos >"));

    chooseLine(2);  // Linha C, of company 2
    EXPECT_EQ(window->DBLookupComboBoxLinha->keyValue().toInt(), 12);
    EXPECT_EQ(lots(), (QStringList{"< Todos >", "( 1 )JOÃO - FAZENDA X"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WindowTest, EveryWayOfChoosingALineGivesTheLotsOfItsCompany) {
    setDate(fixtureDay);
    auto wheelDown = [this] {
        QComboBox* box = window->DBLookupComboBoxLinha;
        const QPointF at = box->rect().center();
        // An angle of -120 is one notch of the wheel towards the user, which moves the list one
        // item on.
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
    };
    struct Case {
        const char* name;
        std::function<void()> choose;
    };
    // Each way must lead from Linha B to Linha C. Typing L does so because the search by letter
    // goes on from the current item to the next one that begins with it.
    const Case cases[] = {
        {"arrow key", [this] { QTest::keyClick(window->DBLookupComboBoxLinha, Qt::Key_Down); }},
        {"typing the first letter", [this] { QTest::keyClick(window->DBLookupComboBoxLinha, Qt::Key_L); }},
        {"the wheel", wheelDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseLine(1);  // back to Linha B, of company 1
        window->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
        c.choose();
        EXPECT_EQ(window->DBLookupComboBoxLinha->currentText(), QStringLiteral("Linha C"));
        // These ways change the line without dropping the list down, so the lots are checked after
        // the control has been left.
        QTest::keyClick(window->DBLookupComboBoxLinha, Qt::Key_Tab);
        EXPECT_EQ(window->DBLookupComboBoxLinha->keyValue().toInt(), 12);
        EXPECT_EQ(lots(), (QStringList{"< Todos >", "( 1 )JOÃO - FAZENDA X"}));
    }
}

TEST_F(WindowTest, ADateIsTypedWholeOrShortAndOneNamingNoDayIsRefusedWithAMessageAndTheFocusKept) {
    struct Case {
        const char* name;
        const char* keys;
        QDate date;
        const char* message;  // empty: taken
    };
    // The date a refused entry must leave in place.
    const QDate before = window->cxDateEditDataAbate->date();
    // The two-digit year 26 is taken as 2026. "3102" is day 31 of month 02 without its year, and
    // is refused with the text quoted as typed.
    const Case cases[] = {
        {"digits only", "02122026", QDate(2026, 12, 2), ""},
        {"with slashes", "02/12/2026", QDate(2026, 12, 2), ""},
        {"a clerk's short form", "2/12/26", QDate(2026, 12, 2), ""},
        {"an impossible date", "31/02/2026", before, "Data inválida: \"31/02/2026\". Informe a data como dd/mm/aaaa."},
        {"a date left half typed", "3102", before, "Data inválida: \"3102\". Informe a data como dd/mm/aaaa."},
        {"letters", "ontem", before, "Data inválida: \"ontem\". Informe a data como dd/mm/aaaa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Puts a valid date back first: a text refused in the case before would still stand in the
        // edit and keep the focus there.
        window->cxDateEditDataAbate->setDate(before);
        window->DBLookupComboBoxLinha->setFocus(Qt::TabFocusReason);
        // The keypad's Enter moves on as Enter does, and selects the whole date.
        QTest::keyClick(window->DBLookupComboBoxLinha, Qt::Key_Enter, Qt::KeypadModifier);
        ASSERT_TRUE(window->cxDateEditDataAbate->hasFocus());
        QTest::keyClicks(window->cxDateEditDataAbate, QString::fromUtf8(c.keys));
        QTest::keyClick(window->cxDateEditDataAbate, Qt::Key_Return);
        EXPECT_EQ(window->cxDateEditDataAbate->date(), c.date);
        // A message that is not empty marks a refusal.
        if (*c.message) {
            EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(window->cxDateEditDataAbate->hasFocus());
            // The refused text stays as it was typed, so that it can be corrected.
            EXPECT_EQ(window->cxDateEditDataAbate->text(), QString::fromUtf8(c.keys));
        } else {
            EXPECT_TRUE(messages.isEmpty());
            // An accepted date lets Enter move on to the lots, and the edit then shows the full
            // form: "2/12/26" becomes 02/12/2026.
            EXPECT_TRUE(window->DBLookupComboBoxLote->hasFocus());
            EXPECT_EQ(window->cxDateEditDataAbate->text(), c.date.toString(QStringLiteral("dd/MM/yyyy")));
        }
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(WindowTest, NoReportRunsOnADateNamingNoDayAndAShortFormRunsOnTheDayShown) {
    setDate(fixtureDay);
    chooseLine(1);  // Linha B: line 10
    window->cxDateEditDataAbate->setFocus(Qt::TabFocusReason);
    // The impossible date is left in the edit without leaving it, so it is the click on a button
    // that has to bring the check about.
    QTest::keyClicks(window->cxDateEditDataAbate, QStringLiteral("31/02/2026"));
    int previews = 0;
    QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
    // Counts a preview if one opens. The refused click opens none, so the timer may fire later
    // with no preview there, and then it does nothing.
    QTimer::singleShot(0, &frame, [&] {
        if (!forms::CF_Preview7) return;
        ++previews;
        forms::CF_Preview7->close();
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    const QString refusal = QStringLiteral("Data inválida: \"31/02/2026\". Informe a data como dd/mm/aaaa.");
    // One refusal for each click: the first does not silence the second, and neither is reported
    // twice.
    EXPECT_EQ(messages, (QStringList{refusal, refusal}));
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(printedPages, 0u);
    EXPECT_FALSE(window->report.dataSets.Q_Relatorio.isActive());
    EXPECT_TRUE(window->cxDateEditDataAbate->hasFocus());
    // A refused run must release the window again, or the run below could not start.
    EXPECT_FALSE(window->busy());

    // The refused text is still in the edit and has to be selected to be typed over.
    window->cxDateEditDataAbate->selectAll();
    QTest::keyClicks(window->cxDateEditDataAbate, QStringLiteral("14/12/26"));
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(window->cxDateEditDataAbate->text(), QStringLiteral("14/12/2026"));
    EXPECT_EQ(window->report.dataSets.Q_Relatorio.recordCount(), 1);  // the one carcass of the day before
    // The listing page and the summary.
    EXPECT_EQ(printedPages, 2u);
    // Still the two refusals from before: the short form brought no message.
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(WindowTest, ExitHandlersRunOnlyWhenTheFocusMovesToAnotherControlOfTheWindow) {
    window->cxDateEditDataAbate->setFocus(Qt::TabFocusReason);
    // Reloading the lots removes the old rows from the model, so this signal counts how often the
    // date's exit has run.
    QSignalSpy reloads(window->DBLookupComboBoxLote->model(), &QAbstractItemModel::rowsRemoved);
    // The focus goes to the calendar, which belongs to the date edit, so this is not an exit.
    QTest::keyClick(window->cxDateEditDataAbate, Qt::Key_F4);
    ASSERT_TRUE(window->cxDateEditDataAbate->calendar()->isVisible());
    EXPECT_EQ(reloads.count(), 0);
    // Sent to whatever has the focus, because the open calendar and not the edit takes the keys
    // now.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->cxDateEditDataAbate->calendar()->isVisible());
    EXPECT_EQ(reloads.count(), 0);
    QWidget other;
    other.resize(200, 100);
    // Going to another window and back takes the focus away for a while, but that is not an exit
    // either.
    activateOtherWindow(other);
    activateWindow();
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_TRUE(window->cxDateEditDataAbate->hasFocus());
    QTest::keyClick(window->cxDateEditDataAbate, Qt::Key_Tab);
    // A true move to the next control reloads the lots, and exactly once.
    EXPECT_EQ(reloads.count(), 1);

    QString labelWhileSearching;
    // The label is read while the search is up: had opening it counted as leaving the memo, it
    // would already say "< Todas >".
    whenSearchShown([&] {
        labelWhileSearching = window->lblDestinos->text();
        search->reject();
    });
    window->edtDestinos->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->edtDestinos, Qt::Key_F3);
    EXPECT_EQ(labelWhileSearching, QStringLiteral("<Todos>"));
    activateWindow();
    EXPECT_EQ(window->lblDestinos->text(), QStringLiteral("<Todos>"));
    // Only this Tab leaves the memo for another control, and the label changes with it.
    QTest::keyClick(window->edtDestinos, Qt::Key_Tab);
    EXPECT_EQ(window->lblDestinos->text(), QStringLiteral("< Todas >"));
}

TEST_F(WindowTest, RestoringTheMinimisedWindowIsNotANewShow) {
    setDate(fixtureDay);
    chooseLine(1);
    window->DBLookupComboBoxLote->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->DBLookupComboBoxLote, Qt::Key_Down);
    // Set on the window handle, below the widget, in the way the desktop minimises a window. The
    // events are processed so that the widget learns of each change before the next.
    window->windowHandle()->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    window->windowHandle()->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    activateWindow();
    // A new show would bring back today's date, the first line and all lots, so the values chosen
    // above tell the two apart.
    EXPECT_EQ(window->cxDateEditDataAbate->date(), fixtureDay);
    EXPECT_EQ(window->DBLookupComboBoxLinha->keyValue().toInt(), 10);
    EXPECT_EQ(window->DBLookupComboBoxLote->keyValue().toInt(), 7);
    EXPECT_TRUE(window->DBLookupComboBoxLote->hasFocus());
}

TEST_F(WindowTest, DestinationSearchFillsTheMemoAndKeyThree) {
    int opened = 0;
    // A cancelled search must leave both the memo and key 3 empty.
    whenSearchShown([&] {  // first search: cancelled
        ++opened;
        search->reject();
    });
    window->edtDestinos->setFocus();
    QTest::keyClick(window->edtDestinos, Qt::Key_F3);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(window->edtDestinos->toPlainText().isEmpty());
    EXPECT_TRUE(keyThree().isEmpty());

    // Accepting everything writes one code to a line of the memo and the same codes, in the same
    // order, to key 3.
    whenSearchShown([&] {
        search->b_SelecionarTodos->click();
        search->B_OK->click();
    });
    window->b_pesquisaDestino->click();
    EXPECT_EQ(window->edtDestinos->toPlainText(), QStringLiteral("UE\nCHN"));
    EXPECT_EQ(keyThree(), (QStringList{"UE", "CHN"}));
    EXPECT_EQ(window->focusWidget(), window->edtDestinos);  // the window's focus, back on it when active

    // Starts at -1, so that a search that never came up is not mistaken for one offering nothing.
    int offered = -1;
    whenSearchShown([&] {
        offered = search->DataSource1.rowCount();
        search->reject();
    });
    window->b_pesquisaDestino->click();
    EXPECT_EQ(offered, 0);  // both already in key 3
}

TEST_F(WindowTest, ImprimeRunsWithTheMemosCodesAfterItsExitAndPrintsWithoutPreview) {
    setDate(fixtureDay);
    chooseLine(1);  // Linha B: line 10
    window->edtDestinos->setFocus();
    // The empty line between the codes must not become a code of its own.
    window->edtDestinos->setPlainText(QStringLiteral("CHN\n\nUE"));
    // The click takes the focus from the memo, so the memo's exit runs before the button's action
    // and the run already has its codes.
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(window->lblDestinos->text(), QString());  // the memo's exit ran first
    // The filter flag goes with the list: it is 1 when the memo holds codes.
    EXPECT_EQ(window->report.filtrarProcedencia, 1);
    EXPECT_EQ(window->report.listaProcedenciaFiltro, QStringLiteral("CHN, UE"));
    EXPECT_EQ(keyThree(), (QStringList{"CHN", "UE"}));
    EXPECT_EQ(window->report.ReportRelatorio.deviceType, QStringLiteral("Printer"));
    EXPECT_EQ(window->report.dataSets.Q_Relatorio.recordCount(), 3);
    EXPECT_EQ(printedPages, 2u);
    EXPECT_TRUE(messages.isEmpty());

    // A later Visualiza is on screen again, and each one builds the report anew.
    int previews = 0;
    QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
    for (int run = 0; run < 2; ++run) {
        // Queued before the click, which returns only after the preview is closed. Without the
        // close in here the test would hang.
        QTimer::singleShot(0, &frame, [&] {
            ++previews;
            EXPECT_TRUE(forms::CF_Preview7 && forms::CF_Preview7->executed());
            forms::CF_Preview7->close();
        });
        QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
        EXPECT_EQ(window->report.ReportRelatorio.deviceType, QStringLiteral("Screen"));
    }
    EXPECT_EQ(previews, 2);
    EXPECT_FALSE(forms::CF_Preview7);  // the closed preview is released and the reference follows
    // Unchanged from the print above: previewing does not go through printReport.
    EXPECT_EQ(printedPages, 2u);
    EXPECT_FALSE(window->busy());
}

// Printing to a file from the window itself proposes the run's name, as Salvar PDF does, in the
// folder last saved into, not Qt's "print.pdf". (Qt's own print dialog: Windows shows its own.)
#ifndef _WIN32
TEST_F(WindowTest, ImprimeProposesTheRunsNameForPrintingToAFile) {
    window->printReport = [this](report::Report& r) { report::printReportWithDialog(r, window.get()); };
    setDate(fixtureDay);
    chooseLine(1);  // Linha B: line 10
    QString proposed;
    QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
    r214::testing::whenModal<QPrintDialog>(&frame, [&](QPrintDialog* dialog) {
        // The name Qt's own print dialog gives its file field. Should it differ, the check fails
        // here and not on a null pointer.
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        proposed = file->text();
        // Rejected once the name has been read, so nothing is written.
        dialog->reject();
    });
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(proposed, QDir(session::saveFolder()).filePath(QStringLiteral("R214 2026-12-15 Linha 10.pdf")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
#endif

TEST_F(WindowTest, ThePreviewExportsTheRunOnViewUnderItsName) {
    setDate(fixtureDay);
    chooseLine(1);  // Linha B: line 10
    QTemporaryDir folder;
    QString proposed, title;
    QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
    QTimer::singleShot(0, &frame, [&] {
        forms::TCF_Preview7* preview = forms::CF_Preview7;
        ASSERT_TRUE(preview && !preview->B_Exporta->isHidden());
        title = preview->windowTitle();
        // Set up before the export button is clicked, because the click does not return while the
        // save dialog is open.
        r214::testing::whenModal<QFileDialog>(&frame, [&](QFileDialog* dialog) {
            // The file name field of Qt's own file dialog, found by its object name.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            proposed = name->text();
            // Only the folder is changed, so the file is saved under the very name proposed.
            dialog->setDirectory(folder.path());
            QTest::keyClick(name, Qt::Key_Return);
        });
        preview->B_Exporta->click();
        // The workbook is packed on another thread, which a loaded machine may not finish
        // within the click.
        ASSERT_TRUE(QTest::qWaitFor([preview] { return !preview->exporting(); }, 30000));
        // Ends the preview's loop, which lets the click that opened it return.
        preview->close();
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(proposed, u"R214 2026-12-15 Linha 10.xlsx");
    EXPECT_EQ(title, u"Visualização - R214 - Linha B - 15/12/2026 - Empresa 1");
    QFile written(QDir(folder.path()).filePath(proposed));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(2) == "PK");  // a zip container, as XLSX is
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// The preview's export never replaces a file of the database the window reads, even when the
// user confirms the replacement: a message names the file, which keeps its bytes.
TEST_F(WindowTest, ThePreviewsExportNeverReplacesAFileOfTheOpenDatabase) {
    setDate(fixtureDay);
    chooseLine(1);
    const QString catalog = QDir(database.folder()).filePath(QStringLiteral("catalog.sqlite"));
    // Reads the file afresh on each call, so the same check serves before and after.
    const auto bytes = [&catalog] {
        QFile file(catalog);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    bool confirmed = false;
    QObject frame;
    QTimer::singleShot(0, &frame, [&] {
        forms::TCF_Preview7* preview = forms::CF_Preview7;
        ASSERT_TRUE(preview && !preview->B_Exporta->isHidden());
        r214::testing::whenModal<QFileDialog>(&frame, [&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Waited for from inside the first dialog, since pressing Return there is what asks
            // about the replacement.
            r214::testing::whenModal<QMessageBox>(&frame, [&](QMessageBox* question) {
                confirmed = true;
                question->button(QMessageBox::Yes)->click();
            });
            // A full path in the name field overrides the folder proposed.
            name->setText(catalog);
            QTest::keyClick(name, Qt::Key_Return);
        });
        preview->B_Exporta->click();
        preview->close();
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    // Shows that the question was asked and answered Yes, so the refusal that follows does not
    // rest on the user's answer.
    EXPECT_TRUE(confirmed);
    // Both places marked %1 are filled by the one arg call, so the message names the file twice.
    EXPECT_EQ(messages, QStringList{QStringLiteral("%1 não será gravado: é um arquivo do banco de dados aberto (%1). "
                                                   "Escolha outro arquivo.")
                                        .arg(QDir::toNativeSeparators(catalog))});
    EXPECT_EQ(bytes(), before);
}

namespace {

// A day of line 10 longer than what the preview exports in one slice.
class BigDayWindowTest : public WindowTest {
protected:
    void SetUp() override {
        // Added before the base SetUp, which commits the data and connects the session. With the
        // fixture's own four, the line has 6,004 carcasses that day.
        r214::testing::addCarcasses(database, 6000);
        WindowTest::SetUp();
    }
};

// Answers the save dialog, once it is up, with a file, confirming its replacement.
void answerExportDialog(QObject& frame, const QString& file) {
    // The file name is copied because the dialog comes up after this function has returned. The
    // frame is held by reference and must still be there then.
    r214::testing::whenModal<QFileDialog>(&frame, [&frame, file](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The question comes only when the file exists. Waiting for it otherwise would leave a
        // waiter behind that could answer some later message box.
        if (QFile::exists(file))
            r214::testing::whenModal<QMessageBox>(&frame, [](QMessageBox* question) {
                question->button(QMessageBox::Yes)->click();
            });
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

}  // namespace

// Exportar on a long day: the click returns with the export under way and its progress in the
// status line, Escape cancels it leaving nothing behind and the old file as it was, and a new
// export runs to its end while the preview stays open.
TEST_F(BigDayWindowTest, ThePreviewExportsInSlicesWithItsProgressAndEscapeCancelsItLeavingNothing) {
    setDate(fixtureDay);
    chooseLine(1);  // Linha B: line 10
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("r214.csv"));
    {
        // The block closes the file, so its bytes are on disk before the export starts.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    const auto contents = [&file] {
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    };
    // Each flag starts at the value that fails its check, so a preview that never opened cannot
    // pass for a good result.
    bool underWay = false, stillUnderWay = true, stayedOpen = false, finished = false;
    QString progress, status;
    QStringList left;
    QByteArray kept;
    QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
    QTimer::singleShot(0, &frame, [&] {
        forms::TCF_Preview7* preview = forms::CF_Preview7;
        ASSERT_TRUE(preview);
        answerExportDialog(frame, file);
        preview->B_Exporta->click();
        // Read as soon as the click returns: the export must still be running, or there would be
        // nothing to cancel.
        underWay = preview->exporting();
        progress = preview->L_Exportacao->text();
        QApplication::setActiveWindow(preview);
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
        // With an export under way, Escape ends the export and not the preview, which has to stay
        // on screen.
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
        stillUnderWay = preview->exporting();
        stayedOpen = preview->isVisible();
        status = preview->L_Mensagem->text();
        // Hidden files are listed too, so a temporary file left by the cancelled export would be
        // seen.
        left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        kept = contents();

        // The same file again: the cancelled export must not stand in the way of a new one.
        answerExportDialog(frame, file);
        preview->B_Exporta->click();
        // The export goes on in slices while events are processed, so the test waits for it, for
        // up to two minutes.
        finished = QTest::qWaitFor([preview] { return !preview->exporting(); }, 120000);
        preview->close();
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(underWay);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Exportando… [0-9.]+ de 6\\.004 carcaças$")).match(progress).hasMatch())
        << progress.toStdString();
    EXPECT_FALSE(stillUnderWay);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(status, QStringLiteral("Exportação cancelada"));
    // The old file is the only one in the folder, and the next check shows that it still has its
    // old content.
    EXPECT_EQ(left, QStringList{QStringLiteral("r214.csv")});
    EXPECT_EQ(kept, "antigo");
    ASSERT_TRUE(finished);
    const QByteArray written = contents();
    // A heading line and one for each carcass, every one of them ended by a carriage return and a
    // line feed.
    EXPECT_EQ(written.count("\r\n"), 1 + 6004);
    EXPECT_TRUE(written.contains("\r\n6100;Bovino;")) << "the last carcass";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(WindowTest, CtrlOrShiftEnterStartsANewLineOfDestinationsAndCodesOnOneLineAreSeparate) {
    setDate(fixtureDay);
    chooseLine(1);  // Linha B: line 10
    EXPECT_EQ(window->edtDestinos->toolTip(),
              QStringLiteral("Códigos das habilitações: um por linha (Ctrl+Enter) ou separados por vírgula, "
                             "ponto e vírgula ou espaço. F3 pesquisa."));
    window->edtDestinos->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(window->edtDestinos, QStringLiteral("CHN"));
    // Return with Ctrl or Shift breaks the line, and the keypad's Enter does so as well. Two
    // breaks in a row make the empty line expected below.
    QTest::keyClick(window->edtDestinos, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(window->edtDestinos, QStringLiteral("ue"));
    QTest::keyClick(window->edtDestinos, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(window->edtDestinos, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClicks(window->edtDestinos, QStringLiteral("EUA, DEV;chn"));
    EXPECT_EQ(window->edtDestinos->toPlainText(), QStringLiteral("CHN\nue\n\nEUA, DEV;chn"));
    EXPECT_TRUE(window->edtDestinos->hasFocus());
    QTest::keyClick(window->edtDestinos, Qt::Key_Return);  // Enter alone moves on
    EXPECT_FALSE(window->edtDestinos->hasFocus());
    EXPECT_EQ(window->edtDestinos->toPlainText(), QStringLiteral("CHN\nue\n\nEUA, DEV;chn"));
    // The label is empty when the memo holds codes, so the exit has run.
    EXPECT_EQ(window->lblDestinos->text(), QString());

    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The empty line is passed over, lower case is raised and the second CHN is kept: five codes
    // from the four lines.
    EXPECT_EQ(keyThree(), (QStringList{"CHN", "UE", "EUA", "DEV", "CHN"}));
    EXPECT_EQ(window->report.listaProcedenciaFiltro, QStringLiteral("CHN, UE, EUA, DEV, CHN"));
    EXPECT_EQ(window->report.filtrarProcedencia, 1);

    // Separators alone are no code: all destinations.
    window->edtDestinos->setFocus(Qt::TabFocusReason);
    window->edtDestinos->setPlainText(QStringLiteral(" , ;\n;"));
    QTest::keyClick(window->edtDestinos, Qt::Key_Tab);
    EXPECT_EQ(window->lblDestinos->text(), QStringLiteral("< Todas >"));
}

TEST_F(WindowTest, UnknownDestinationCodesAreNamedInOneMessageAndNothingRuns) {
    setDate(fixtureDay);
    chooseLine(1);  // Linha B: line 10
    window->edtDestinos->setFocus();
    // UE is known once trimmed and in upper case. "XYZ" and "xyz" are one unknown code, so the
    // message names two, in memo order.
    window->edtDestinos->setPlainText(QStringLiteral("ue\nXYZ\n abc \nxyz"));
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Habilitações não encontradas: XYZ, ABC.")});
    EXPECT_EQ(printedPages, 0u);
    EXPECT_FALSE(window->report.dataSets.Q_Relatorio.isActive());
    // The codes are checked before any is stored, so not even the valid UE reaches key 3.
    EXPECT_TRUE(keyThree().isEmpty());
    EXPECT_FALSE(window->busy());

    // A refusal is not final: with the codes corrected, the same window runs and prints.
    window->edtDestinos->setFocus();
    window->edtDestinos->setPlainText(QStringLiteral(" ue \nchn"));
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    // Still the one message from the refused run.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(keyThree(), (QStringList{"UE", "CHN"}));
    EXPECT_EQ(window->report.listaProcedenciaFiltro, QStringLiteral("UE, CHN"));
    EXPECT_EQ(printedPages, 2u);
}
