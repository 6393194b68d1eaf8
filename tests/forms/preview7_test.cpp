#include "forms/beep.h"
#include "forms/messages.h"
#include "forms/preview7.h"
#include "report/rows_pipeline.h"

#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace r214;
using forms::TCF_Preview7;

namespace {

constexpr int mm = 1000;

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        previousBeep = forms::setBeepSink([this] { ++beeps; });
        previousMessages = forms::setMessageSink([this](forms::MessageKind, const QString& text) { messages << text; });
        std::vector<QVariantMap> rows;
        for (int i = 1; i <= 300; ++i) rows.push_back({{"N", i}});
        pipeline = std::make_unique<r214::testing::RowsPipeline>(rows);
        report.pipeline = pipeline.get();
        report.header.height = 20 * mm;
        report.detail.height = 10 * mm;
        report.detail.add(report::DataField{.name = "n", .field = "N", .box = {0, 0, 20 * mm, 5 * mm}});
        report.footer.height = 10 * mm;
        preview = std::make_unique<TCF_Preview7>();
        preview->resize(941, 658);
    }
    void TearDown() override {
        forms::setBeepSink(previousBeep);
        forms::setMessageSink(previousMessages);
    }

    // Shows the window as Execute does, without its modal loop.
    void open() {
        preview->ppViewer1->setReport(&report);
        preview->show();
        QApplication::setActiveWindow(preview.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
        QCoreApplication::processEvents();
    }

    QScrollBar& vertical() { return *preview->ppViewer1->verticalScrollBar(); }
    int page() const { return preview->ppViewer1->absolutePageNo(); }

    report::Report report;
    std::unique_ptr<r214::testing::RowsPipeline> pipeline;
    std::unique_ptr<TCF_Preview7> preview;
    int beeps = 0;
    QStringList messages;
    forms::BeepSink previousBeep;
    forms::MessageSink previousMessages;
};

}  // namespace

TEST_F(PreviewTest, OpeningProducesTheReportOnceAndShowsPageOneAtPageWidth) {
    open();
    EXPECT_TRUE(preview->executed());
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(preview->ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::PageWidth);
    EXPECT_EQ(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    const report::ReportDocument* produced = preview->ppViewer1->document();
    preview->AdrockComboBox1->setFocus();
    preview->NumEdit1->setFocus();
    EXPECT_EQ(preview->ppViewer1->document(), produced);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PreviewTest, TypingAPageAndEnterGoesThereAndKeepsTheFocus) {
    open();
    preview->NumEdit1->selectAll();
    QTest::keyClick(preview->NumEdit1, '3');
    QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
    EXPECT_EQ(page(), 3);
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    EXPECT_EQ(beeps, 1);  // the Enter character itself is refused by the field
    preview->NumEdit1->selectAll();
    QTest::keyClick(preview->NumEdit1, '5');
    preview->AdrockComboBox1->setFocus();  // leaving the field goes to the page too
    EXPECT_EQ(page(), 5);
}

TEST_F(PreviewTest, KeyboardScrollsAndCrossesPagesAtTheEdges) {
    preview->resize(1600, 600);  // page width then needs scrolling
    open();
    ASSERT_GT(vertical().maximum(), 0);
    auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(preview->NumEdit1, k, modifiers); };
    key(Qt::Key_PageDown);
    EXPECT_EQ(vertical().value(), std::min(vertical().maximum(), 10 * vertical().singleStep()));
    key(Qt::Key_End);
    EXPECT_EQ(vertical().value(), vertical().maximum());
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
    EXPECT_DOUBLE_EQ(preview->ppViewer1->scale(), normal);
    choose(QStringLiteral("Página Inteira"));
    EXPECT_EQ(preview->ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::WholePage);

    QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(preview->AdrockComboBox1->hasFocus());
    QTest::keyClick(preview->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
}

TEST_F(PreviewTest, PageNumbersAreGroupedWhenTheFieldIsLeft) {
    open();
    preview->NumEdit1->setValue(1000);
    preview->AdrockComboBox1->setFocus();
    EXPECT_EQ(preview->NumEdit1->formattedText(), QStringLiteral("1.000"));
}

TEST_F(PreviewTest, ExecuteReturnsWhenEscapeCloses) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(preview.get());
        if (!QTest::qWaitForWindowActive(preview.get())) {
            preview->close();
            return;
        }
        shown = preview->isVisible() && preview->executed() && preview->NumEdit1->hasFocus();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    preview->Execute(report);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(preview->isVisible());
}
