/*
 * Drives the search dialogs as a user would, against a seeded database, and checks the rows they
 * list and the value Open() hands back. Open() blocks in a modal loop, so the clicks and keys are
 * queued on a zero timer beforehand and run once that loop spins; the result is examined after it
 * returns. The fixture owns the database, the session and a multi-select dialog, and diverts
 * messages into a list. The last dialog test builds a single-select dialog of its own, and the
 * Predicado test needs no dialog.
 */
#include "forms/messages.h"
#include "support/modal_dialog.h"
#include "support/report_fixture.h"
#include "reports/report_statements.h"
#include "search/pesquisa_global7.h"
#include "search/pesquisa_global7_report.h"

#include <QAccessible>
#include <QHeaderView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace r214;
using search::TF_PesquisaGlobal7Report;

namespace {

class SearchTest : public ::testing::Test {
protected:
    // The fixture rows are committed before the session connects, so its connection can see them.
    // The sink is diverted before the dialog exists, and the one it replaces is kept for TearDown.
    void SetUp() override {
        r214::testing::addReportFixture(database);
        database.commit();
        session = r214::testing::connectSession(database, QStringLiteral("1"));
        previous = forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; });
        dialog = std::make_unique<TF_PesquisaGlobal7Report>(session->DBXConnection);
    }
    // The diverted sink captures this, so it has to go before the fixture is destroyed.
    void TearDown() override { forms::setMessageSink(previous); }

    // Runs the destination search with actions done while the dialog is on screen.
    std::optional<QStringList> searchDestinations(const std::function<void()>& whileShown) {
        return searchWith(reports::destinationSearchSql(), true, whileShown);
    }

    // Sets the statement and the selection mode on each call, because Open() leaves both reset. No
    // value means the dialog was cancelled; a value, even an empty list, means it was confirmed.
    std::optional<QStringList> searchWith(const QString& sql, bool multiple, const std::function<void()>& whileShown) {
        dialog->parametrosPesquisa.Sql = sql;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
        QObject frame;  // a timer that no modal loop ran must not outlive the frame it reads
        QTimer::singleShot(0, &frame, [&] {
            QApplication::setActiveWindow(dialog.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            whileShown();
            // Closes a dialog that the actions left open, since Open() would otherwise not return.
            // An ASSERT that fails inside whileShown leaves that lambda alone, so this line is
            // still reached.
            if (dialog->isVisible()) dialog->reject();
        });
        return dialog->Open();
    }

    // Reads the model rather than the grid, so the rows come in model order and a hidden column
    // could be read too.
    QStringList listed(int column) const {
        QStringList values;
        for (int row = 0; row < dialog->DataSource1.rowCount(); ++row)
            values << dialog->DataSource1.index(row, column).data().toString();
        return values;
    }

    // Selecting the old word first makes the typed one replace it. Return starts the search, and a
    // search that leaves one row closes the dialog, so actions after this call need a word that
    // leaves none or several.
    void typeAndSearch(const QString& word) {
        dialog->Word_Search->setFocus();
        dialog->Word_Search->selectAll();
        QTest::keyClicks(dialog->Word_Search, word);
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    }

    // Members are destroyed in reverse order: the dialog goes before the session whose connection
    // it was given, and the session before the database.
    r214::testing::TestDatabase database;
    std::unique_ptr<session::TGlobal_Library> session;
    std::unique_ptr<TF_PesquisaGlobal7Report> dialog;
    QStringList messages;
    forms::MessageSink previous;
};

}  // namespace

// The opening state before anything is typed: column 0 holds the marks and has no title, and the
// ATIVO column is loaded but hidden. EUA is missing from the list because it is inactive; ticking
// chkInativos brings it in, as a later test shows.
TEST_F(SearchTest, DestinationStatementOpensWithMarksAliasesAndActiveRowsOnly) {
    const auto chosen = searchDestinations([&] {
        EXPECT_FALSE(dialog->grid->isColumnHidden(0));
        EXPECT_FALSE(dialog->grid->isColumnHidden(1));
        EXPECT_FALSE(dialog->grid->isColumnHidden(2));
        EXPECT_TRUE(dialog->grid->isColumnHidden(3));  // ATIVO
        EXPECT_EQ(dialog->DataSource1.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
        EXPECT_EQ(dialog->ComboBox1->count(), 2);
        EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(dialog->ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_TRUE(dialog->pnlAtivo->isVisible());
        EXPECT_TRUE(dialog->pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(listed(1), (QStringList{"UE", "CHN"}));
    });
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.isEmpty());  // the reset after a cancel
    EXPECT_FALSE(dialog->parametrosPesquisa.utilizaMultiplasSelecao);
}

// "chin" finds China through the default field and "Contendo". With one row left the search itself
// confirms, so nothing here clicks B_OK and the row comes back without having been marked.
TEST_F(SearchTest, ASearchLeavingOneRowConfirmsItUnmarked) {
    const auto chosen = searchDestinations([&] { typeAndSearch(QStringLiteral("chin")); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList{"CHN"});
}

// UE and CHN are both listed, so B_OK has no single row to fall back on. The caller gets a list
// with nothing in it, which is different from the missing list of a cancel.
TEST_F(SearchTest, ConfirmingSeveralRowsWithoutMarksGivesAnEmptyList) {
    const auto chosen = searchDestinations([&] { dialog->B_OK->click(); });
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->isEmpty());
}

// After the inactive box has cleared the marks, inverting marks all three rows, and taking row 0
// off again leaves EUA and CHN.
TEST_F(SearchTest, MarksAreReturnedInStatementOrderAndClearedByANewSearch) {
    const auto chosen = searchDestinations([&] {
        dialog->b_SelecionarTodos->click();
        // Goes through setData with the check state role, the route a view takes when a check box
        // is clicked, where setMark below sets the mark directly.
        dialog->DataSource1.setData(dialog->DataSource1.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_TRUE(dialog->DataSource1.marked(1));
        dialog->chkInativos->click();  // a new search: every mark goes
        EXPECT_EQ(listed(1), (QStringList{"UE", "EUA", "CHN"}));
        for (int row = 0; row < 3; ++row) EXPECT_FALSE(dialog->DataSource1.marked(row));
        // Row 1 is now EUA, the inactive one, which is told apart by its red text.
        EXPECT_EQ(dialog->DataSource1.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        dialog->b_InverterSelecao->click();
        dialog->DataSource1.setMark(0, false);
        dialog->B_OK->click();
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"EUA", "CHN"}));
}

// At least one box has to be ticked for a search to run. Clearing the last one gives the message
// and leaves the box clear, and ticking the other then searches. That search finds EUA alone, yet
// the dialog stays open, unlike a typed search that leaves one row.
TEST_F(SearchTest, ActiveFilterBoxes) {
    searchDestinations([&] {
        dialog->chkAtivos->click();  // the last ticked box cleared
        EXPECT_EQ(messages, QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
        EXPECT_FALSE(dialog->chkAtivos->isChecked());
        EXPECT_EQ(listed(1), (QStringList{"UE", "CHN"}));  // the grid keeps its rows
        dialog->chkInativos->click();
        EXPECT_EQ(listed(1), QStringList{"EUA"});
        EXPECT_TRUE(dialog->isVisible());  // a box's search never confirms
    });
}

TEST_F(SearchTest, WordsAreBoundNotWrittenIntoTheStatement) {
    searchDestinations([&] {
        // The apostrophe would end a quoted literal if the word were pasted into the SQL. As a
        // bound value it just matches nothing, so there is no error message, and the statement
        // text doesn't contain the word.
        typeAndSearch(QStringLiteral("d'Ouro"));
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(dialog->DataSource1.rowCount(), 0);
        EXPECT_FALSE(dialog->query.text().contains(QStringLiteral("Ouro")));
        EXPECT_TRUE(dialog->grid->hasFocus());
    });
    // Case conversion touches the plain letters a to z and leaves accented ones as they are: in
    // "ação" the a and the o change while ç and ã stay.
    EXPECT_EQ(search::convertCase(QStringLiteral("ação"), search::CaseMode::Upper), QStringLiteral("AçãO"));
    EXPECT_EQ(search::convertCase(QStringLiteral("AÇÃO x"), search::CaseMode::Lower), QStringLiteral("aÇÃo x"));
}

// A double click adds its row to the marks already set: row 0 was marked beforehand and row 1 is
// the one clicked, so both return.
TEST_F(SearchTest, DoubleClickMarksTheRowAndConfirms) {
    const auto chosen = searchDestinations([&] {
        dialog->DataSource1.setMark(0, true);
        // The click lands in column 1, away from the check box in column 0, so the mark does not
        // come from toggling the box.
        const QRect second = dialog->grid->visualRect(dialog->DataSource1.index(1, 1));
        QTest::mouseClick(dialog->grid->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(dialog->grid->viewport(), Qt::LeftButton, {}, second.center());
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"UE", "CHN"}));
}

// Enter takes the highlighted row when nothing is marked. In the second case row 0 is marked and
// row 1 highlighted, and UE alone returns, whereas a double click would have added CHN.
TEST_F(SearchTest, EnterOnARowTakesItWhereNoRowIsMarkedAsADoubleClickDoes) {
    struct Case {
        const char* name;
        int marked;  // -1: none
        QStringList chosen;
    };
    const Case cases[] = {
        {"no row marked: the highlighted row", -1, {"CHN"}},
        {"a row marked: the marked rows only", 0, {"UE"}},
    };
    // Both cases share one dialog. The second expects UE alone, so it also shows that nothing
    // chosen in the first is carried into the next Open().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = searchDestinations([&] {
            if (c.marked >= 0) dialog->DataSource1.setMark(c.marked, true);
            dialog->grid->setFocus();
            QTest::keyClick(dialog->grid, Qt::Key_Down);
            ASSERT_EQ(dialog->grid->currentIndex().row(), 1);
            QTest::keyClick(dialog->grid, Qt::Key_Return);
        });
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, c.chosen);
    }
}

// A double click that hits no row still acts on the current row. That is row 0 after opening, so
// it joins row 1, which was marked by hand. With an empty grid there is no current row, and the
// confirmation gives an empty list.
TEST_F(SearchTest, ADoubleClickBelowTheRowsOrOnAnEmptyGridConfirms) {
    const auto belowTheRows = [this] {
        QWidget* viewport = dialog->grid->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 4));
    };
    auto chosen = searchDestinations([&] {
        // Guards the click position: the last row must end above the point 4 pixels from the
        // bottom, or the click would land on a row and test something else.
        ASSERT_LT(dialog->grid->visualRect(dialog->DataSource1.index(1, 1)).bottom(), dialog->grid->viewport()->height() - 4);
        dialog->DataSource1.setMark(1, true);
        belowTheRows();  // the current row, the first, is marked as well
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"UE", "CHN"}));

    chosen = searchDestinations([&] {
        typeAndSearch(QStringLiteral("nada"));
        ASSERT_EQ(dialog->DataSource1.rowCount(), 0);
        belowTheRows();
    });
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->isEmpty());
}

// Space toggles the mark of the current row. Row 1 is marked once, and row 0 is then toggled three
// times (on, off, on), so both rows are marked when Enter confirms.
TEST_F(SearchTest, SpaceTurnsTheCurrentRowsMarkAndScreenReadersSeeItAsChecked) {
    const auto chosen = searchDestinations([&] {
        dialog->grid->setFocus();
        QTest::keyClick(dialog->grid, Qt::Key_Down);
        ASSERT_EQ(dialog->grid->currentIndex().row(), 1);
        QTest::keyClick(dialog->grid, Qt::Key_Space);
        EXPECT_TRUE(dialog->DataSource1.marked(1));
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(dialog->grid);
        ASSERT_TRUE(grid && grid->tableInterface());
        // Asks for the mark cell of row 1 through the accessibility interface. Row 0 is checked as
        // well, to show that the state belongs to the row asked for.
        QAccessibleInterface* mark = grid->tableInterface()->cellAt(1, 0);
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->state().checkable);
        EXPECT_TRUE(mark->state().checked);
        EXPECT_FALSE(grid->tableInterface()->cellAt(0, 0)->state().checked);
        QTest::keyClick(dialog->grid, Qt::Key_Up);
        QTest::keyClick(dialog->grid, Qt::Key_Space);
        QTest::keyClick(dialog->grid, Qt::Key_Space);
        QTest::keyClick(dialog->grid, Qt::Key_Space);
        QTest::keyClick(dialog->grid, Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter confirms
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"UE", "CHN"}));
}

// Restoring the window must not run the opening search again, which would drop the marks. The word
// "i" is chosen because it leaves two rows, so the typed search doesn't confirm and close the
// dialog.
TEST_F(SearchTest, RestoringTheMinimisedDialogKeepsItsRowsAndMarks) {
    const auto chosen = searchDestinations([&] {
        typeAndSearch(QStringLiteral("i"));  // União Europeia and China
        dialog->b_SelecionarTodos->click();
        dialog->windowHandle()->setWindowState(Qt::WindowMinimized);
        // Lets the minimised state reach the dialog before the window is restored; without it the
        // two changes could merge into none.
        QCoreApplication::processEvents();
        dialog->windowHandle()->setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        EXPECT_EQ(listed(1), (QStringList{"UE", "CHN"}));
        EXPECT_TRUE(dialog->DataSource1.marked(0) && dialog->DataSource1.marked(1));
        dialog->B_OK->click();
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"UE", "CHN"}));
}

TEST_F(SearchTest, TheInformationBoxIsTitledInformationWithOneOkButton) {
    forms::setMessageSink({});  // the real box
    QString title;
    QString text;
    int buttons = 0;
    searchDestinations([&] {
        // Registered before the click because the box is modal and blocks until its button is
        // pressed. Its texts are copied out, as the box is finished with by the time they are
        // compared.
        r214::testing::whenModal<QMessageBox>(dialog.get(), [&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            buttons = int(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(dialog->chkAtivos, Qt::LeftButton);  // the last ticked box cleared
    });
    EXPECT_EQ(title, QStringLiteral("Information"));
    EXPECT_EQ(text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(buttons, 1);
}

// The second search removes União Europeia, so a grid resized at that point would have other text
// to fit. The width taken before the search must still hold after it, and the Interactive mode
// leaves it for the user to change.
TEST_F(SearchTest, ColumnsAreSizedToTheirContentOncePerOpenNotAtEverySearch) {
    const QString sql = QStringLiteral("SELECT 0 SEL, SIGLA, DESCRICAO, ID_DESTINO_ABATE, ATIVO FROM VELDA_PEC.DESTINO_ABATE");
    searchWith(sql, true, [&] {
        EXPECT_EQ(dialog->grid->horizontalHeader()->sectionResizeMode(2), QHeaderView::Interactive);
        const int description = dialog->grid->columnWidth(2);
        dialog->ComboBox1->setFocus();
        QTest::keyClick(dialog->ComboBox1, Qt::Key_Up);  // SIGLA
        dialog->ComboBox2->setFocus();
        QTest::keyClick(dialog->ComboBox2, Qt::Key_End);  // <>
        typeAndSearch(QStringLiteral("UE"));
        // "<>" drops UE, and the default active filter drops EUA, which leaves two of the four
        // rows.
        ASSERT_EQ(listed(2), (QStringList{"China", "Devolução"}));
        EXPECT_EQ(dialog->grid->columnWidth(2), description);
    });
}

// With marks, SEL fills slot 0 and ten fields fill 1 to 10, so column 10 is the one hidden. In
// single-select, column 0 already sits in slot 1, so column 9 lands in slot 10 and is hidden
// instead.
TEST_F(SearchTest, AFieldInTheGridsLastSlotIsNeverShown) {
    QStringList columns;
    for (int i = 1; i <= 10; ++i) columns << QStringLiteral("SIGLA C%1").arg(i);
    searchWith(QStringLiteral("SELECT 0 SEL, %1 FROM VELDA_PEC.DESTINO_ABATE").arg(columns.join(u", ")), true, [&] {
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(dialog->grid->isColumnHidden(i)) << i;
        EXPECT_TRUE(dialog->grid->isColumnHidden(10));
    });
    columns.removeLast();  // single-select: the fields start at the second slot
    searchWith(QStringLiteral("SELECT %1, DESCRICAO FROM VELDA_PEC.DESTINO_ABATE").arg(columns.join(u", ")), false, [&] {
        for (int i = 0; i < 9; ++i) EXPECT_FALSE(dialog->grid->isColumnHidden(i)) << i;
        EXPECT_TRUE(dialog->grid->isColumnHidden(9));
    });
}

// Calls Open() directly, without queued actions, because a statement that can't be prepared has to
// return before a modal loop starts. The parameters are reset here just as after a cancel.
TEST_F(SearchTest, PreparingFailsQuietlyWithNoList) {
    dialog->parametrosPesquisa.Sql = QStringLiteral("SELECT NO_SUCH FROM VELDA_PEC.DESTINO_ABATE");
    EXPECT_FALSE(dialog->Open());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.isEmpty());
}

// The operator label chooses both the SQL operator and where the % signs go, and the word is
// trimmed first: " UE\t" under "Iniciado" becomes LIKE with UE%.
TEST(Predicado, ComparisonsAndTheirBoundValues) {
    struct Case {
        const char* operador;
        const char* op;
        const char* value;
    };
    for (const Case c : {Case{"Contendo", "LIKE", "%UE%"}, Case{"Iniciado", "LIKE", "UE%"}, Case{"Finalizado", "LIKE", "%UE"},
                         Case{"=", "=", "UE"}, Case{"<>", "<>", "UE"}}) {
        const auto comparison = search::Predicado(QString::fromUtf8(c.operador), QStringLiteral(" UE\t"));
        EXPECT_EQ(comparison.sqlOperator, QString::fromUtf8(c.op));
        EXPECT_EQ(comparison.value, QString::fromUtf8(c.value));
    }
    // A quote inside a name is doubled, so it can't end the quoted identifier early.
    EXPECT_EQ(search::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

// A single-select dialog returns the value of one field instead of a list. It is opened twice,
// first with a word search and then in a style without the search panel.
TEST_F(SearchTest, SingleSelectHidesRowIdOrdersAndReturnsTheFieldItself) {
    search::TF_PesquisaGlobal7 single(session->DBXConnection);
    const QString sql = QStringLiteral("SELECT ID_DESTINO_ABATE ROWID, SIGLA, DESCRICAO FROM VELDA_PEC.DESTINO_ABATE");
    QTimer::singleShot(0, &single, [&] {
        QApplication::setActiveWindow(&single);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&single));
        EXPECT_TRUE(single.grid->isColumnHidden(0));
        EXPECT_EQ(single.ComboBox1->count(), 2);
        EXPECT_EQ(single.ComboBox1->currentText(), QStringLiteral("SIGLA"));
        QStringList order;
        for (int row = 0; row < single.DataSource1.rowCount(); ++row) order << single.DataSource1.index(row, 1).data().toString();
        EXPECT_EQ(order, (QStringList{"CHN", "DEV", "EUA", "UE"}));  // by SIGLA
        single.ComboBox2->setCurrentText(QStringLiteral("<>"));
        single.Word_Search->setText(QStringLiteral("CHN"));
        single.B_Localiza->click();  // three rows: stays open, order kept
        order.clear();
        for (int row = 0; row < single.DataSource1.rowCount(); ++row) order << single.DataSource1.index(row, 1).data().toString();
        EXPECT_EQ(order, (QStringList{"DEV", "EUA", "UE"}));
        // Emits the header's signal instead of clicking a pixel. CHN would head the list by
        // DESCRICAO too, so its absence shows that the "<>" condition survived the new order.
        emit single.grid->horizontalHeader()->sectionClicked(2);  // by DESCRICAO, condition kept
        order.clear();
        for (int row = 0; row < single.DataSource1.rowCount(); ++row) order << single.DataSource1.index(row, 1).data().toString();
        EXPECT_EQ(order, (QStringList{"DEV", "EUA", "UE"}));
        single.grid->setCurrentIndex(single.DataSource1.index(2, 1));
        single.B_OK->click();
    });
    const QVariant chosen = single.Open(sql, 1, 2, 3, search::pgStyle::pgWordSearch, QStringLiteral(" SIGLA "));
    EXPECT_EQ(chosen.toInt(), 1);  // the ROWID of UE

    QTimer::singleShot(0, &single, [&] {
        EXPECT_FALSE(single.Panel1->isVisible());
        EXPECT_FALSE(single.Pesquisar1->isEnabled());
        QTest::mouseDClick(single.grid->viewport(), Qt::LeftButton, {}, single.grid->viewport()->rect().center());
        if (single.isVisible()) single.reject();
    });
    // The null value alone can't tell an empty choice from a cancel, so the dialog's result is
    // checked as well.
    EXPECT_TRUE(single.Open(sql + QStringLiteral(" WHERE 1 = 0"), 1, 2, 3, search::pgStyle::pgSingle, QString()).isNull());
    EXPECT_EQ(single.result(), QDialog::Accepted);  // confirmed by the double click on the empty grid
}
