/*
 * Exercises the Library singleton the way a host uses it: initialise, connect with DBSyncXE,
 * choose a company, open the R214 window modal or modeless, and leave with LibExit. Replaceable
 * clocks decide whether a modal opening is allowed, and a message sink collects the warnings.
 * Modal openings block, so a timer queued beforehand inspects and closes the window from inside
 * its loop. The other tests follow the library's reference to its window as windows open, close
 * and are released.
 */
#include "data/error.h"
#include "forms/messages.h"
#include "library/library.h"
#include "support/test_database.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace r214;
using library::Library;

namespace {

// Clock values count days, so one second is 1/86400 and 0.125 is three hours.
constexpr double second = 1.0 / 86400;

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before anything else because the singleton outlives each test and the previous
        // TearDown closed it with LibExit.
        Library::instance().InicializaBiblioteca();
        previousSink = forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; });
    }
    void TearDown() override {
        forms::setMessageSink(previousSink);
        // Some tests have already called LibExit themselves, so it must tolerate a second call.
        Library::instance().LibExit();
    }

    // Shows a window through the clock check; a modal window is closed as soon as it shows.
    // Returns whether the window was shown.
    bool display(double server, double local, bool modal) {
        // Both clocks are fixed, so the result does not depend on the machine's time or on how
        // long the test takes.
        Library::instance().setClocks({[=] { return server; }, [=] { return local; }});
        auto window = std::make_unique<QWidget>();
        // The window is moved into the library below. Only a guarded pointer can still tell
        // afterwards whether it exists.
        QPointer<QWidget> watched = window.get();
        bool shown = false;
        // The timer reads this frame: it dies with it when no modal loop ran it.
        QObject frame;
        // Queued before the opening so that a modal loop will run it. When the opening is refused
        // no loop runs, and shown stays false.
        QTimer::singleShot(0, &frame, [&] {
            if (watched && watched->isVisible()) {
                shown = true;
                watched->close();
            }
        });
        Library::instance().ExibeJanelaRelatorio(std::move(window), modal);
        // A modeless opening returns at once without running the timer, so visibility is read
        // directly here.
        if (!modal) shown = watched && watched->isVisible();
        return shown;
    }

    // Hands the library the test database's connection data, as a host does, for company 1.
    static void connectTo(r214::testing::TestDatabase& database) {
        // The byte array behind constData() is a temporary that lives until this whole call ends.
        // The text is valid during DBSyncXE and no longer.
        Library::instance().DBSyncXE(
            QStringLiteral("SERVER NAME=%1\r\nUSER NAME=TESTER\r\nPASSWORD=secret\r\nDEFAULT COMPANY=1")
                .arg(database.folder()).toLocal8Bit().constData());
    }

    QStringList messages;
    forms::MessageSink previousSink;
};

}  // namespace

TEST_F(LibraryTest, ModalOpeningChecksTheClocksToTheExactBoundary) {
    // Ten twenty-fourths of a day past day 46371. Adding 0.125 gives one in the afternoon, the
    // last moment still accepted, and one second more is refused.
    const double tenOClock = 46371 + 10.0 / 24;
    struct Case {
        const char* name;
        double local;
        bool modal;
        bool shown;
    };
    const Case cases[] = {
        {"three hours later, modal", tenOClock + 0.125, true, true},
        {"three hours and a second later, modal", tenOClock + 0.125 + second, true, false},
        {"three hours earlier, modal", tenOClock - 0.125, true, true},
        {"three hours and a second earlier, modal", tenOClock - 0.125 - second, true, false},
        {"three hours and a second later, modeless", tenOClock + 0.125 + second, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_EQ(display(tenOClock, c.local, c.modal), c.shown);
        // A refused window goes with exactly one warning and a shown one with none. The modeless
        // row passes the limit by a second and must still open silently.
        EXPECT_EQ(messages, c.shown ? QStringList() : QStringList{QString::fromUtf8(library::clockWarning)});
    }
}

TEST_F(LibraryTest, ClockBoundaryIsExactOnDayNumbers) {
    // Halves and eighths of a day are exact in a double, so 46371.625 - 46371.5 is precisely
    // 0.125. The limit itself is accepted in both directions; a second beyond it is not.
    EXPECT_FALSE(library::clocksDiffer(46371.5, 46371.625));
    EXPECT_TRUE(library::clocksDiffer(46371.5, 46371.625 + second));
    EXPECT_FALSE(library::clocksDiffer(46371.5, 46371.375));
    EXPECT_TRUE(library::clocksDiffer(46371.5, 46371.375 - second));
}

TEST_F(LibraryTest, DBSyncXEConnectsTheSessionAndLibExitReleasesTheModule) {
    r214::testing::TestDatabase database;
    database.commit();
    Library& library = Library::instance();
    // The module already exists after initialisation, before DBSyncXE has connected its session.
    ASSERT_NE(library.Global_Library(), nullptr);
    const QByteArray connectionData = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=tester\r\nPASSWORD=secret\r\nDEFAULT COMPANY=2")
                                          .arg(database.folder())
                                          .toLocal8Bit();
    library.DBSyncXE(connectionData.constData());
    // This reference points into the module that LibExit releases, so it must not be used after
    // that call.
    data::Connection& connection = library.Global_Library()->DBXConnection;
    // Asks the database rather than the library, which proves that DEFAULT COMPANY reached the
    // session. The same query after SetEmpresa(1) must follow the change.
    EXPECT_EQ(r214::testing::scalar(connection, QStringLiteral("SELECT VELDA.PKG_VELDA.GET_EMPRESA FROM DUAL")).toInt(), 2);
    library.SetEmpresa(1);
    EXPECT_EQ(r214::testing::scalar(connection, QStringLiteral("SELECT VELDA.PKG_VELDA.GET_EMPRESA FROM DUAL")).toInt(), 1);

    library.LibExit();
    EXPECT_EQ(library.Global_Library(), nullptr);
    EXPECT_EQ(library.F_PesquisaGlobal7(), nullptr);
    EXPECT_EQ(library.F_PesquisaGlobal7Report(), nullptr);
    // With the module gone, choosing a company must fail with an error the caller can catch.
    EXPECT_THROW(library.SetEmpresa(1), data::Error);
}

TEST_F(LibraryTest, TheExportOpensTheR214WindowModalAfterTheClockCheckOrModeless) {
    r214::testing::TestDatabase database;
    database.commit();
    Library& library = Library::instance();
    connectTo(database);
    ASSERT_NE(library.F_PesquisaGlobal7Report(), nullptr);

    const double now = 46371.5;
    // The local clock is one second past the three-hour limit, so the modal opening warns and
    // leaves no window behind.
    library.setClocks({[=] { return now; }, [=] { return now + 0.125 + second; }});
    library.Ex_F_RRastreabilidadeCaracterisitcasAbate(true);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(library::clockWarning)});
    EXPECT_EQ(library.F_RRastreabilidadeCaracterisitcasAbate(), nullptr);  // released unshown

    messages.clear();
    // Exactly three hours apart is still allowed, so this opening runs its modal loop and the
    // timer below gets its turn.
    library.setClocks({[=] { return now; }, [=] { return now + 0.125; }});
    QString shownTitle;
    QObject frame;
    QTimer::singleShot(0, &frame, [&] {
        QWidget* window = library.F_RRastreabilidadeCaracterisitcasAbate();
        if (!window) return;
        // The title is copied while the window is open, because the window is not there to ask
        // once the modal call has returned.
        shownTitle = window->windowTitle();
        window->close();
    });
    library.Ex_F_RRastreabilidadeCaracterisitcasAbate(true);
    EXPECT_EQ(shownTitle, QStringLiteral("R214 - Rastreabilidade Características do Abate - Empresa 1"));
    EXPECT_TRUE(messages.isEmpty());

    // Modeless windows side by side: each names the company active when it opened, and the
    // second does not cover the first.
    library.Ex_F_RRastreabilidadeCaracterisitcasAbate(false);
    QWidget* first = library.F_RRastreabilidadeCaracterisitcasAbate();
    // The company changes between the two openings. The first window must keep "Empresa 1" in its
    // title while the second shows "Empresa 2".
    library.SetEmpresa(2);
    library.Ex_F_RRastreabilidadeCaracterisitcasAbate(false);
    QWidget* second = library.F_RRastreabilidadeCaracterisitcasAbate();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("R214 - Rastreabilidade Características do Abate - Empresa 1"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("R214 - Rastreabilidade Características do Abate - Empresa 2"));
    EXPECT_EQ(second->pos(), first->pos() + QPoint(30, 30));
    EXPECT_EQ(first->objectName(), QStringLiteral("F_RRastreabilidadeCaracterisitcasAbate"));
}

namespace {

// Lets the event loop release what was closed.
void releaseClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST_F(LibraryTest, AClosedModelessWindowIsReleasedAndTheReferenceFollowsTheOpenOnes) {
    r214::testing::TestDatabase database;
    database.commit();
    Library& library = Library::instance();
    connectTo(database);
    library.Ex_F_RRastreabilidadeCaracterisitcasAbate(false);
    // Guarded pointers, since the test checks for the moment each window is destroyed and a plain
    // pointer could not show it.
    const QPointer<QWidget> first = library.F_RRastreabilidadeCaracterisitcasAbate();
    library.Ex_F_RRastreabilidadeCaracterisitcasAbate(false);
    const QPointer<QWidget> second = library.F_RRastreabilidadeCaracterisitcasAbate();
    ASSERT_TRUE(first && second);

    // The older window closes with its own "Sair": the reference keeps naming the newer one.
    QTest::mouseClick(first->findChild<QToolButton*>(QStringLiteral("B_Sair")), Qt::LeftButton);
    // Closing only queues the deletion. No event loop is running here, so the queued deletion has
    // to be delivered before the pointer can turn null.
    releaseClosedWindows();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(library.F_RRastreabilidadeCaracterisitcasAbate(), second.data());

    // A modal opening names its window while it runs and gives the reference back after.
    const double now = 46371.5;
    // Equal clocks let the modal opening pass the check without a warning.
    library.setClocks({[=] { return now; }, [=] { return now; }});
    QWidget* modal = nullptr;
    QObject frame;
    QTimer::singleShot(0, &frame, [&] {
        modal = library.F_RRastreabilidadeCaracterisitcasAbate();
        if (modal) modal->close();
    });
    library.Ex_F_RRastreabilidadeCaracterisitcasAbate(true);
    EXPECT_NE(modal, nullptr);
    // The modal pointer is only compared from here on, never followed, because its window is
    // finished.
    EXPECT_NE(modal, second.data());
    EXPECT_EQ(library.F_RRastreabilidadeCaracterisitcasAbate(), second.data());

    second->close();
    releaseClosedWindows();
    EXPECT_TRUE(second.isNull());
    // With the last window gone there is no older one to fall back on, so the reference becomes
    // null.
    EXPECT_EQ(library.F_RRastreabilidadeCaracterisitcasAbate(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

// A window left open at LibExit still uses the session and the destination search: it goes
// first, so that nothing it does on closing reaches them after they are gone.
TEST_F(LibraryTest, LibExitReleasesTheOpenWindowsBeforeTheSession) {
    r214::testing::TestDatabase database;
    database.commit();
    Library& library = Library::instance();
    connectTo(database);
    library.Ex_F_RRastreabilidadeCaracterisitcasAbate(false);
    const QPointer<QWidget> window = library.F_RRastreabilidadeCaracterisitcasAbate();
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* line = window->findChild<QWidget*>(QStringLiteral("DBLookupComboBoxLinha"));
    ASSERT_TRUE(line && line->hasFocus());  // leaving it reloads the lots from the database

    library.LibExit();
    // Checked before any queued deletion is delivered: LibExit must have destroyed the window
    // itself, not left that to the event loop.
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(library.F_RRastreabilidadeCaracterisitcasAbate(), nullptr);
    // Delivers whatever is still queued, so that a late handler reaching for the released session
    // would fail here and leave a message.
    releaseClosedWindows();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(LibraryTest, OpeningTheWindowBeforeDBSyncXEFailsAndOpensNothing) {
    Library& library = Library::instance();
    try {
        // SetUp has initialised the library, but no session was opened, so this call has to throw.
        library.Ex_F_RRastreabilidadeCaracterisitcasAbate(false);
        ADD_FAILURE() << "the window opened without a session";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("A janela do relatório R214 não pode ser aberta antes de "
                                                                  "DBSyncXE abrir a conexão com o banco de dados."));
    }
    EXPECT_EQ(library.F_RRastreabilidadeCaracterisitcasAbate(), nullptr);
    // Looks at all the application's top-level windows, because a window shown before the failure
    // might not be the one the reference names.
    for (const QWidget* window : QApplication::topLevelWidgets()) EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_TRUE(messages.isEmpty());
}
