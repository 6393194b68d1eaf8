/*
 * Drives the report viewer through page generation, navigation, zoom and the thumbnail strip,
 * using a small report whose page count can be worked out by hand. The first page is made at once
 * and the others as events are processed or when a call demands them, so the tests control
 * progress by choosing when to run the event loop. The page count stays 0 until the report is
 * complete, while the status text already shows the pages made so far.
 */
#include "report/viewer/page_viewer.h"
#include "report/viewer/thumbnail_strip.h"
#include "rows_pipeline.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

constexpr int mm = 1000;

// The report points to the pipeline beside it and the viewer to the report, so a ViewedReport must
// stay where it was built. Members are destroyed in reverse order, so the viewer goes before what
// it points to.
struct ViewedReport {
    RowsPipeline pipeline;
    Report report;
    PageViewer viewer;

    explicit ViewedReport(int rows) : pipeline(makeRows(rows)) {
        report.pipeline = &pipeline;
        report.header.height = 20 * mm;
        report.detail.height = 10 * mm;
        report.detail.add(DataField{.name = "n", .field = "N", .box = {0, 0, 20 * mm, 5 * mm}});
        report.footer.height = 10 * mm;
        report.footer.add(SystemValue{.name = "page", .box = {0, 0, 20 * mm, 5 * mm}});
        viewer.resize(900, 600);
        viewer.setReport(&report);
    }

    static std::vector<QVariantMap> makeRows(int count) {
        std::vector<QVariantMap> rows;
        for (int i = 1; i <= count; ++i) rows.push_back({{"N", i}});
        return rows;
    }

    void finishGeneration() {
        // Pages are made while events run. The limit of 1000 rounds keeps a report that never
        // completes from hanging the test; the checks that follow fail instead.
        for (int i = 0; i < 1000 && !viewer.document()->complete(); ++i) QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(PageViewer, ShowsTheFirstPageAtOnceAndTheRestAsTheyAreMade) {
    ViewedReport viewed(200);  // 15 rows a page on A4 landscape: 14 pages
    // The spies are attached before printing starts, so the signal for the first page is counted
    // too.
    QSignalSpy pages(&viewed.viewer, &PageViewer::pageChanged);
    QSignalSpy statuses(&viewed.viewer, &PageViewer::statusChanged);
    viewed.viewer.printToDevices();
    EXPECT_EQ(viewed.viewer.absolutePageNo(), 1);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(viewed.viewer.document()->generatedCount(), 1);
    EXPECT_EQ(viewed.viewer.pageCount(), 0);
    // While pages are made the status counts them so far, and says that the count grows.
    EXPECT_EQ(viewed.viewer.status(), QStringLiteral("Página 1 de 1…"));
    // No events have run since the first page, so the count is exact: 1 + 5 = 6.
    viewed.viewer.generateMore(5);
    EXPECT_EQ(viewed.viewer.status(), QStringLiteral("Página 1 de 6…"));
    EXPECT_EQ(statuses.last().first().toString(), QStringLiteral("Página 1 de 6…"));
    viewed.finishGeneration();
    EXPECT_EQ(viewed.viewer.pageCount(), 14);
    EXPECT_EQ(viewed.viewer.status(), QStringLiteral("Página 1 de 14"));
    EXPECT_EQ(statuses.last().first().toString(), QStringLiteral("Página 1 de 14"));

    // The steps run in order on one viewer, each starting from the page the previous one left.
    struct Step {
        const char* name;
        std::function<void(PageViewer&)> action;
        int page;
    };
    const Step steps[] = {
        {"next", [](PageViewer& v) { v.nextPage(); }, 2},
        {"go to 7", [](PageViewer& v) { v.gotoPage(7); }, 7},
        {"prior", [](PageViewer& v) { v.priorPage(); }, 6},
        {"last", [](PageViewer& v) { v.lastPage(); }, 14},
        {"next past the end stays", [](PageViewer& v) { v.nextPage(); }, 14},
        {"go to 0 is ignored", [](PageViewer& v) { v.gotoPage(0); }, 14},
        {"go to 3, then past the end shows the last", [](PageViewer& v) { v.gotoPage(3); v.gotoPage(99); }, 14},
        {"first", [](PageViewer& v) { v.firstPage(); }, 1},
        {"prior before the first stays", [](PageViewer& v) { v.priorPage(); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action(viewed.viewer);
        EXPECT_EQ(viewed.viewer.absolutePageNo(), step.page);
        // A step that stays put may send no signal; the last one sent must still name the current
        // page.
        EXPECT_EQ(pages.last().first().toInt(), step.page);
    }
    EXPECT_EQ(viewed.viewer.status(), QStringLiteral("Página 1 de 14"));
}

TEST(PageViewer, LastPageMakesTheWholeReport) {
    ViewedReport viewed(1000);
    viewed.viewer.printToDevices();
    // No events are processed here, so lastPage itself has to make the remaining pages. At 15 rows
    // a page, 1000 rows need 67.
    viewed.viewer.lastPage();
    EXPECT_TRUE(viewed.viewer.document()->complete());
    EXPECT_EQ(viewed.viewer.absolutePageNo(), viewed.viewer.pageCount());
}

TEST(PageViewer, ZoomsAndExposesItsScrollState) {
    ViewedReport viewed(10);
    viewed.viewer.show();
    viewed.viewer.printToDevices();
    // The page starts fitted to the viewport's width less the dead space on both sides. The scale
    // is in pixels per micrometre, so multiplying by the paper width gives pixels.
    const int usableWidth = viewed.viewer.viewport()->width() - 2 * PageViewer::deadSpace;
    EXPECT_NEAR(viewed.viewer.scale() * viewed.report.page.paperWidth, usableWidth, 1.0);
    EXPECT_EQ(viewed.viewer.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(viewed.viewer.verticalScrollBar()->maximum(), 0);

    viewed.viewer.setZoomSetting(PageViewer::ZoomSetting::WholePage);
    EXPECT_EQ(viewed.viewer.verticalScrollBar()->maximum(), 0);

    viewed.viewer.setZoomPercentage(100);
    // At 100 % an inch is 96 pixels: 296.863 mm is about 1122 pixels. At 150 % that is about 1683,
    // wider than the 900-pixel viewer, hence the horizontal scroll range.
    EXPECT_NEAR(viewed.viewer.scale() * viewed.report.page.paperWidth, 296.863 / 25.4 * 96, 1.0);
    viewed.viewer.setZoomPercentage(150);
    EXPECT_GT(viewed.viewer.horizontalScrollBar()->maximum(), 0);
    const QImage picture = viewed.viewer.grab().toImage();
    // A point this near the corner lies in the dead space, so it shows the background and not the
    // paper.
    EXPECT_EQ(picture.pixelColor(5, 5).rgb(), viewed.viewer.palette().color(QPalette::Dark).rgb());
}

TEST(ThumbnailStrip, ListsThePagesAndGoesToTheOneClicked) {
    ViewedReport viewed(60);
    // The strip is built before any page exists, so it has to follow the viewer's pages as they
    // are made.
    ThumbnailStrip strip(viewed.viewer);
    strip.resize(160, 600);
    strip.show();
    viewed.viewer.printToDevices();
    viewed.finishGeneration();
    ASSERT_EQ(strip.model()->rowCount(), viewed.viewer.pageCount());
    // Rows count from 0, so row 2 is page 3. The rectangle is in viewport coordinates, which is
    // why the click goes to the viewport.
    const QRect third = strip.visualRect(strip.model()->index(2, 0));
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(viewed.viewer.absolutePageNo(), 3);
    EXPECT_FALSE(strip.model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
}
