#include "forms/preview7.h"
#include "report/rows_pipeline.h"
#include "support/preview_window.h"
#include "support/user_folders.h"
#include "support/user_sinks.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace r214;
using forms::TCF_Preview7;

namespace {

constexpr int mm = 1000;

// Rows of breeds, 15 to a page: forms of "GUZERÁ" twice on page 1, once on page 9 and once on the
// last page, 20; "Nelore" everywhere else.
class PreviewFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        report.header.height = 20 * mm;
        report.detail.height = 10 * mm;
        report.detail.add(report::DataField{.name = "n", .field = "N", .box = {0, 0, 20 * mm, 5 * mm}});
        report.detail.add(report::DataField{.name = "raca", .field = "RACA", .box = {30 * mm, 0, 60 * mm, 5 * mm},
                                            .alignment = Qt::AlignRight | Qt::AlignTop});
        report.footer.height = 10 * mm;
    }

    void open(int rowCount, const std::map<int, QString>& breeds) {
        std::vector<QVariantMap> rows;
        for (int i = 1; i <= rowCount; ++i)
            rows.push_back({{"N", i}, {"RACA", breeds.count(i) ? breeds.at(i) : QStringLiteral("Nelore")}});
        pipeline = std::make_unique<r214::testing::RowsPipeline>(rows);
        report.pipeline = pipeline.get();
        preview = std::make_unique<TCF_Preview7>();
        preview->resize(941, 658);
        ASSERT_TRUE(r214::testing::showPreview(*preview, report));
    }
    void openBreeds() {
        open(300, {{3, QStringLiteral("GUZERÁ")}, {4, QStringLiteral("Guzerá Puro")}, {130, QStringLiteral("guzera")},
                   {290, QStringLiteral("GUZERA")}});
    }

    // Types into the find box and presses a key there, as the user does.
    void type(const QString& text, Qt::Key key = Qt::Key_Return, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        preview->edtLocalizar->clear();
        for (const QChar c : text) {
            // Letters beyond ASCII come as key events carrying their text, as from a keyboard
            // with dead keys.
            if (c.unicode() < 0x80)
                QTest::keyClick(preview->edtLocalizar, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, preview->edtLocalizar, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(preview->edtLocalizar, key, modifiers);
    }
    void waitForTheSearch() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !preview->Localizador->searching(); }, 20000));
    }
    QString status() const { return preview->L_Localizar->text(); }
    int page() const { return preview->ppViewer1->absolutePageNo(); }

    r214::testing::UserSinks sinks;  // first, so that it outlives the window
    r214::testing::UserFolders user;  // the find toggles are preferences, this test's own
    report::Report report;
    std::unique_ptr<r214::testing::RowsPipeline> pipeline;
    std::unique_ptr<TCF_Preview7> preview;
};

}  // namespace

TEST_F(PreviewFindTest, CtrlFFindsWithoutCaseOrAccentsAndMarksEveryMatchOnThePage) {
    openBreeds();
    QTest::keyClick(preview->NumEdit1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(preview->edtLocalizar->hasFocus());
    QTest::keyClicks(preview->edtLocalizar, QStringLiteral("guzera"));
    QTest::keyClick(preview->edtLocalizar, Qt::Key_Return);
    waitForTheSearch();
    EXPECT_EQ(status(), u"Ocorrência 1 de 4");
    EXPECT_EQ(page(), 1);
    ASSERT_EQ(preview->ppViewer1->marks().size(), 2u);
    EXPECT_EQ(preview->ppViewer1->currentMark(), 0);
    // The marks cover the matched words inside their right-aligned boxes, one row apart.
    const QRect first = preview->ppViewer1->marks()[0];
    const QRect second = preview->ppViewer1->marks()[1];
    EXPECT_EQ(second.top() - first.top(), 10 * mm);
    EXPECT_GT(first.width(), 0);
    EXPECT_EQ(first.left() + first.width(), 6350 + 90 * mm);  // "GUZERÁ" fills its text to the right edge
    EXPECT_LT(second.left() + second.width(), 6350 + 90 * mm);  // "Guzerá" of "Guzerá Puro"
    EXPECT_EQ(sinks.beeps, 0);
    EXPECT_TRUE(sinks.messages.isEmpty());
}

TEST_F(PreviewFindTest, F3AndShiftF3StepThroughThePagesAndGoRoundAtTheEnds) {
    openBreeds();
    type(QStringLiteral("Guzerá"));
    waitForTheSearch();
    struct Step {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int page;
        const char* status;
    };
    const Step steps[] = {
        {"F3 to the second on page 1", Qt::NoModifier, 1, "Ocorrência 2 de 4"},
        {"F3 to page 9", Qt::NoModifier, 9, "Ocorrência 3 de 4"},
        {"F3 to the last page", Qt::NoModifier, 20, "Ocorrência 4 de 4"},
        {"F3 round to the first", Qt::NoModifier, 1, "Ocorrência 1 de 4"},
        {"Shift+F3 round to the last", Qt::ShiftModifier, 20, "Ocorrência 4 de 4"},
        {"Shift+F3 back to page 9", Qt::ShiftModifier, 9, "Ocorrência 3 de 4"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(preview->NumEdit1, Qt::Key_F3, step.modifiers);
        EXPECT_EQ(page(), step.page);
        EXPECT_EQ(preview->NumEdit1->Value(), step.page);
        EXPECT_EQ(status(), QString::fromUtf8(step.status));
        EXPECT_GE(preview->ppViewer1->currentMark(), 0);
    }
    // Paging by hand shows the marks of the page reached; none is current there.
    QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(page(), 20);
    EXPECT_EQ(preview->ppViewer1->marks().size(), 1u);
    EXPECT_EQ(preview->ppViewer1->currentMark(), -1);
    QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview->ppViewer1->marks().size(), 2u);
}

TEST_F(PreviewFindTest, ASearchStartsFromThePageOnView) {
    openBreeds();
    preview->ppViewer1->gotoPage(5);
    type(QStringLiteral("GUZERA"));
    waitForTheSearch();
    EXPECT_EQ(page(), 9);
    EXPECT_EQ(status(), u"Ocorrência 3 de 4");
    // Shift+Enter in the box goes back.
    QTest::keyClick(preview->edtLocalizar, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(status(), u"Ocorrência 2 de 4");
}

TEST_F(PreviewFindTest, NoMatchSaysSoWithABeepAndStaysOnThePage) {
    openBreeds();
    preview->ppViewer1->gotoPage(3);
    type(QStringLiteral("angus"));
    waitForTheSearch();
    EXPECT_EQ(status(), u"Nenhuma ocorrência");
    EXPECT_EQ(sinks.beeps, 1);
    EXPECT_EQ(page(), 3);
    EXPECT_TRUE(preview->ppViewer1->marks().empty());
    QTest::keyClick(preview->edtLocalizar, Qt::Key_F3);
    EXPECT_EQ(sinks.beeps, 2);
    EXPECT_TRUE(sinks.messages.isEmpty());
}

TEST_F(PreviewFindTest, EscapeInTheBoxReturnsToThePageAndEscapeThereCloses) {
    openBreeds();
    QTest::keyClick(preview->NumEdit1, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(preview->edtLocalizar->hasFocus());
    QTest::keyClick(preview->edtLocalizar, Qt::Key_Escape);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewFindTest, ALongSearchRunsInSlicesAndEndsWithANewSearchOrTheWindow) {
    // Rows that take a tenth of a millisecond each to lay out, as a real report's do: a search of
    // every page would take seconds. The text is on the last row only.
    report.detail.beforePrint = [] {
        QElapsedTimer row;
        row.start();
        while (row.nsecsElapsed() < 100000) {
        }
    };
    open(30000, {{30000, QStringLiteral("Senepol")}});
    type(QStringLiteral("senepol"));
    // One pass of the event loop at a time: waiting with a time limit would let the whole search run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview->Localizador->searching());
    EXPECT_TRUE(status().startsWith(u"Localizando... página")) << status().toStdString();
    EXPECT_GT(preview->Localizador->searchedPages(), 1);
    // The window answers meanwhile.
    preview->NumEdit1->setFocus();
    QTest::keyClick(preview->NumEdit1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(preview->edtLocalizar->hasFocus());

    // A new search replaces it.
    type(QStringLiteral("Nelore"));
    EXPECT_EQ(preview->Localizador->text(), u"Nelore");
    for (int pass = 0; pass < 100 && preview->Localizador->currentIndex() < 0; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(preview->Localizador->currentIndex(), 0);
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(preview->Localizador->searching());
    EXPECT_TRUE(status().startsWith(u"Ocorrência 1 de ")) << status().toStdString();

    // Closing the window ends it.
    preview->B_Sair->click();
    EXPECT_FALSE(preview->Localizador->searching());
}

// Two toggles beside the box: whole words only (the search starts again under the new rule), and
// every occurrence on the page marked or only the current one. The next window keeps them.
TEST_F(PreviewFindTest, WholeWordsAndHighlightAllAreTogglesOfTheFindBoxThatTheNextWindowKeeps) {
    open(300, {{3, QStringLiteral("GUZERÁ")}, {4, QStringLiteral("Guzerá Puro")}, {5, QStringLiteral("Guzerazinho")},
               {130, QStringLiteral("guzera")}});
    EXPECT_TRUE(preview->MarcarTodas1->isChecked());
    EXPECT_FALSE(preview->PalavraInteira1->isChecked());
    type(QStringLiteral("guzera"));
    waitForTheSearch();
    EXPECT_EQ(status(), u"Ocorrência 1 de 4");
    EXPECT_EQ(preview->ppViewer1->marks().size(), 3u);

    QTest::mouseClick(preview->B_PalavraInteira, Qt::LeftButton);
    EXPECT_TRUE(preview->PalavraInteira1->isChecked());
    waitForTheSearch();
    EXPECT_EQ(status(), u"Ocorrência 1 de 3");
    EXPECT_EQ(preview->ppViewer1->marks().size(), 2u);

    QTest::mouseClick(preview->B_MarcarTodas, Qt::LeftButton);
    EXPECT_FALSE(preview->MarcarTodas1->isChecked());
    ASSERT_EQ(preview->ppViewer1->marks().size(), 1u);
    EXPECT_EQ(preview->ppViewer1->currentMark(), 0);
    const QRect first = preview->ppViewer1->marks()[0];
    QTest::keyClick(preview->edtLocalizar, Qt::Key_Return);  // the second one, on the same page
    ASSERT_EQ(preview->ppViewer1->marks().size(), 1u);
    EXPECT_EQ(preview->ppViewer1->marks()[0].top() - first.top(), 10 * mm);
    preview->ppViewer1->gotoPage(9);  // an occurrence there, not the current one
    EXPECT_TRUE(preview->ppViewer1->marks().empty());
    QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    QTest::mouseClick(preview->B_MarcarTodas, Qt::LeftButton);
    EXPECT_EQ(preview->ppViewer1->marks().size(), 2u);
    QTest::mouseClick(preview->B_MarcarTodas, Qt::LeftButton);

    TCF_Preview7 next;
    EXPECT_FALSE(next.MarcarTodas1->isChecked());
    EXPECT_TRUE(next.PalavraInteira1->isChecked());
    EXPECT_FALSE(next.Localizador->highlightAll());
    EXPECT_TRUE(next.Localizador->wholeWords());
    EXPECT_EQ(sinks.beeps, 0);
    EXPECT_TRUE(sinks.messages.isEmpty());
}
