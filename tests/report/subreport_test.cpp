/*
 * Checks how a sub-report prints inside a box of fixed height: its rows, its totals, and what
 * becomes of rows that find no room. SummaryBox builds the report around rows in memory, generates
 * its pages and returns the last page's texts, which a table of cases compares with the expected
 * strings in order.
 */
#include "report/page_generator.h"
#include "rows_pipeline.h"

#include <gtest/gtest.h>

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

constexpr int mm = 1000;

// A summary box as the R214 summary page has them: a 10 mm title, 4 mm rows, a 4 mm total, in
// a 34 mm box: room for five rows.
struct SummaryBox {
    // The definition holds a plain pointer to this member, so a SummaryBox has to stay in place
    // and not be copied.
    RowsPipeline pipeline;
    Report report;

    explicit SummaryBox(int rows) : pipeline(makeRows(rows)) {
        auto definition = std::make_shared<SubReportDefinition>();
        definition->pageWidth = 50 * mm;
        definition->pipeline = &pipeline;
        definition->title.height = 10 * mm;
        definition->title.add(Label{.name = "title", .caption = "Raça", .box = {0, 0, 50 * mm, 4 * mm}});
        definition->detail.height = 4 * mm;
        definition->detail.add(DataField{.name = "desc", .field = "RACA", .box = {0, 0, 25 * mm, 4 * mm}});
        definition->detail.add(DataField{.name = "qtde", .field = "QUANTIDADE", .box = {26 * mm, 0, 8 * mm, 4 * mm}});
        definition->detail.add(DataField{.name = "peso", .field = "PESO", .box = {35 * mm, 0, 15 * mm, 4 * mm},
                                         .displayFormat = "0.00"});
        definition->summary.height = 4 * mm;
        definition->summary.add(Label{.name = "total", .caption = "Total", .box = {0, 0, 25 * mm, 4 * mm}});
        definition->summary.add(SumTotal{.name = "sumQ", .field = "QUANTIDADE", .box = {26 * mm, 0, 8 * mm, 4 * mm},
                                         .displayFormat = "0"});
        definition->summary.add(SumTotal{.name = "sumP", .field = "PESO", .box = {35 * mm, 0, 15 * mm, 4 * mm},
                                         .displayFormat = "0.00"});
        // The band's 40 mm hold the whole 34 mm box.
        report.summary.height = 40 * mm;
        report.summary.add(SubReport{.name = "box", .box = {0, 0, 55 * mm, 34 * mm}, .definition = definition});
    }

    // Row i has quantity i and weight i * 100, so five rows sum to 15 and 1500.
    static std::vector<QVariantMap> makeRows(int count) {
        std::vector<QVariantMap> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({{"RACA", QStringLiteral("Raça %1").arg(i)}, {"QUANTIDADE", i}, {"PESO", i * 100.0}});
        return rows;
    }

    // The box sits in the summary band, so its texts are read from the last page.
    QStringList printed() {
        const std::vector<Page> pages = generateAllPages(report);
        return pages.back().textContent();
    }
};

}  // namespace

TEST(FixedSubReport, PrintsItsRowsInsideItsBoxAndNeverDropsOneSilently) {
    // The expected texts use a decimal point. The default locale is process-wide and stays set
    // after this test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        int rows;
        QStringList expected;
    };
    // The 10 mm title and 4 mm total leave 20 mm, or five rows. Of eight rows, four print and the
    // fifth line sums the rest: 5 + 6 + 7 + 8 is 26. The total still covers all eight: 36.
    const Case cases[] = {
        {"no rows", 0, {"Raça", "Total", "0", "0.00"}},
        {"rows that fit", 2, {"Raça", "Raça 1", "1", "100.00", "Raça 2", "2", "200.00", "Total", "3", "300.00"}},
        {"exactly full", 5,
         {"Raça", "Raça 1", "1", "100.00", "Raça 2", "2", "200.00", "Raça 3", "3", "300.00", "Raça 4", "4", "400.00",
          "Raça 5", "5", "500.00", "Total", "15", "1500.00"}},
        {"overflowing: the last line carries the rows left out", 8,
         {"Raça", "Raça 1", "1", "100.00", "Raça 2", "2", "200.00", "Raça 3", "3", "300.00", "Raça 4", "4", "400.00",
          "+ 4 ...", "26", "2600.00", "Total", "36", "3600.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryBox box(c.rows);
        EXPECT_EQ(box.printed(), c.expected);
    }
}
