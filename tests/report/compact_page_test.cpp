/*
 * Checks that a page packed into its compact form expands to an equal page, item by item and in
 * the same order. The first test packs hand-made pages that stress text encodings, repeated rules
 * and extreme coordinates; the second lays out a whole report twice, directly and through a
 * document, and compares the pages. Both end in expectSamePage, which compares font tables by
 * pointer, so pages with separate tables need their pointers aligned first.
 */
#include "report/compact_page.h"
#include "report/page_generator.h"
#include "report/report_document.h"
#include "rows_pipeline.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace r214::report {

// Readable failures: the item, not its bytes.
void PrintTo(const TextItem& text, std::ostream* out) {
    *out << "text (" << text.box.left() << ", " << text.box.top() << ", " << text.box.right() << ", " << text.box.bottom()
         << ") font " << text.font << " alignment " << text.alignment << " \"" << text.text.toStdString() << '"';
}
// The colour prints with its alpha byte first, so opaque black reads #ff000000. The stream goes
// back to decimal because std::hex would otherwise stay in force for the numbers printed after it.
void PrintTo(const LineItem& line, std::ostream* out) {
    *out << "rule (" << line.line.x1() << ", " << line.line.y1() << ")-(" << line.line.x2() << ", " << line.line.y2()
         << ") " << line.weightPoints << " pt #" << std::hex << line.colour << std::dec;
}

}  // namespace r214::report

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

// Coordinates are whole micrometres, so 3175 is a row height of 3.175 mm.
constexpr int mm = 1000;

// Compares field by field, so a failure names the part that differs. The fonts are shared
// pointers: equality here means the same table object, not merely equal contents.
void expectSamePage(const Page& expanded, const Page& laidOut) {
    EXPECT_EQ(expanded.number, laidOut.number);
    EXPECT_EQ(expanded.paper, laidOut.paper);
    EXPECT_EQ(expanded.fonts, laidOut.fonts);
    EXPECT_EQ(expanded.rects, laidOut.rects);
    EXPECT_EQ(expanded.images, laidOut.images);
    EXPECT_EQ(expanded.lines, laidOut.lines);
    EXPECT_EQ(expanded.texts, laidOut.texts);
    EXPECT_EQ(expanded.bookmarks, laidOut.bookmarks);
}

TextItem text(int x, int y, QString content, int font = 0, int alignment = Qt::AlignLeft | Qt::AlignTop) {
    return {QRect(x, y, 20 * mm, 3 * mm), font, alignment, std::move(content)};
}

LineItem rule(int x1, int y1, int x2, int y2, float weight = 0.75f, QRgb colour = qRgb(0, 0, 0)) {
    return {QLine(x1, y1, x2, y2), weight, colour};
}

// Rows of three rules each, a row height apart, as a listing's grid draws them.
std::vector<LineItem> grid(int rows, int top = 40 * mm) {
    // The rule at index row * 3 + column belongs to that row, with columns at 10, 60 and 120 mm.
    // Each rule ends at the y where the next row's begins, and grid(43) gives 129 rules.
    std::vector<LineItem> lines;
    for (int row = 0; row < rows; ++row)
        for (int x : {10 * mm, 60 * mm, 120 * mm}) lines.push_back(rule(x, top + row * 3175, x, top + (row + 1) * 3175));
    return lines;
}

Page page(std::vector<TextItem> texts, std::vector<LineItem> lines = {}) {
    // The table holds two entries, so the texts in these tests may use font 0 or 1.
    Page made{3, QSize(296863, 210079), std::make_shared<FontTable>(FontTable{FontSpec{}, FontSpec{}}), {}, {}, {}, {}};
    made.texts = std::move(texts);
    made.lines = std::move(lines);
    return made;
}

}  // namespace

TEST(CompactPage, ExpandsToThePageItWasMadeFrom) {
    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    std::vector<LineItem> brokenGrid = grid(6);
    brokenGrid[10].weightPoints = 1.5f;  // a heavier rule in row 4 ends one repetition
    // Index 13 is the middle rule of the row after the heavier one: 13 = 4 * 3 + 1. Two
    // neighbouring rows therefore differ, one in weight and one in colour.
    brokenGrid[13].colour = qRgb(200, 0, 0);
    // After a regular grid come a rule drawn left to right, the same rule right to left, a
    // diagonal and one of zero length. Direction has to survive, since a line with its ends
    // swapped is not equal.
    std::vector<LineItem> gridAndMore = grid(5);
    for (LineItem more : {rule(0, 0, 280 * mm, 0), rule(280 * mm, 0, 0, 0), rule(5, 5, 9000, 7000), rule(7, 7, 7, 7)})
        gridAndMore.push_back(more);
    // The distance between these two ends is 2^32 - 1, which an int cannot hold, so any packing by
    // differences has to cope with coordinates this far apart.
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();

    struct Case {
        const char* name;
        Page page;
    };
    // Some values test limits: a lone high surrogate is not valid Unicode but must come back
    // unchanged, 70000 characters exceed a 16-bit length, and some boxes have their right or
    // bottom edge before the left or top.
    Case cases[] = {
        {"an empty page", page({})},
        {"Latin-1 texts", page({text(10 * mm, 20 * mm, QStringLiteral("GUZERÁ")), text(40 * mm, 20 * mm, QStringLiteral("Emissão: 15/12/2026")),
                                text(10 * mm, 23 * mm, QStringLiteral("1.234,50"), 1, Qt::AlignRight | Qt::AlignVCenter)})},
        {"texts beyond Latin-1 beside Latin-1 ones",
         page({text(10 * mm, 20 * mm, QStringLiteral("AÇOUGUE")), text(40 * mm, 20 * mm, QStringLiteral("牛肉 Ωμέγα")),
               text(70 * mm, 20 * mm, QStringLiteral("boi 🐂")), text(10 * mm, 23 * mm, QString(QChar(0xd83d)))})},
        {"empty and long texts",
         page({text(0, 0, QString()), text(0, 3 * mm, QString(70000, QLatin1Char('x'))), text(0, 6 * mm, QStringLiteral("fim"))})},
        {"boxes out of the ordinary",
         page({{QRect(-5 * mm, -2 * mm, 0, 0), 1, 0, QStringLiteral("a")},
               {QRect(QPoint(30 * mm, 40 * mm), QPoint(10 * mm, 35 * mm)), 0, Qt::AlignHCenter, QStringLiteral("b")},
               {QRect(QPoint(least, least), QPoint(most, most)), 0, 0, QStringLiteral("c")},
               {QRect(QPoint(most, most), QPoint(least, least)), 0, 0, QStringLiteral("d")}})},
        {"a listing's grid", page({}, grid(43))},
        {"a grid broken by other pens", page({}, brokenGrid)},
        {"a grid and then rules of every direction", page({}, gridAndMore)},
        {"rules at the ends of the coordinates", page({}, {rule(least, least, most, most), rule(most, least, least, most),
                                                           rule(most, most, least, least), rule(least, least, most, most)})},
    };
    // The first case has no texts or rules, but gets a rectangle and an image here, so those lists
    // are compared with content in them.
    cases[0].page.rects.push_back({QRect(1, 2, 3, 4), QColor(Qt::gray), std::nullopt});
    cases[0].page.images.push_back({QRect(0, 0, 40 * mm, 20 * mm), logo});
    cases[1].page.bookmarks = {QStringLiteral("Listagem"), QStringLiteral("Resumos")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSamePage(CompactPage(c.page).expand(), c.page);
    }
}

// The pages a document keeps are the pages the report lays out, the last page's summary and
// every page's grid of rules included.
TEST(CompactPage, ADocumentGivesBackEveryPageAsLaidOut) {
    // Rows take breeds[i % 4], so row 1 is GUZERÁ, row 3 is empty and row 4 is NELORE. Each run of
    // four rows mixes Latin-1, other and empty texts.
    const QStringList breeds{QStringLiteral("NELORE"), QStringLiteral("GUZERÁ"), QStringLiteral("和牛"), QString()};
    std::vector<QVariantMap> rows;
    for (int i = 1; i <= 47; ++i)
        rows.push_back({{"N", i}, {"RACA", breeds[i % breeds.size()]}, {"PESO", 180 + i * 1.25}});
    RowsPipeline pipeline(rows);
    Report report;
    // Margins, header and footer leave 100 - 20 - 10 - 6 = 64 mm for rows. That holds 20 rows of
    // 3.175 mm, so 47 rows spread over three pages, the last with room for the summary.
    report.page = PageSetup{.paperWidth = 150 * mm, .paperHeight = 100 * mm, .landscape = true, .marginTop = 10 * mm,
                            .marginBottom = 10 * mm, .marginLeft = 10 * mm, .marginRight = 10 * mm};
    report.pipeline = &pipeline;
    report.header.height = 10 * mm;
    report.header.add(Shape{.name = "band", .box = {0, 0, 130 * mm, 8 * mm}, .fill = QColor(Qt::lightGray), .outline = QColor(Qt::black)});
    report.header.add(Label{.name = "title", .caption = "Listagem de carcaças", .box = {2 * mm, 1 * mm, 80 * mm, 5 * mm}});
    report.detail.height = 3175;
    report.detail.add(DataField{.name = "n", .field = "N", .box = {0, 0, 15 * mm, 3 * mm}, .alignment = Qt::AlignRight});
    report.detail.add(DataField{.name = "raca", .field = "RACA", .box = {20 * mm, 0, 40 * mm, 3 * mm}});
    report.detail.add(DataField{.name = "peso", .field = "PESO", .box = {70 * mm, 0, 12 * mm, 3 * mm},
                                .alignment = Qt::AlignRight, .displayFormat = "#,##0.00"});
    // Each rule stands on the right edge of a box 265 micrometres wide and is as tall as the row,
    // so the rules of successive rows meet.
    for (int x : {0, 18, 65, 90})
        report.detail.add(Line{.name = "grade", .box = {x * mm, 0, 265, 3175}, .edge = LineEdge::Right});
    report.footer.height = 6 * mm;
    report.footer.add(SystemValue{.name = "page", .box = {100 * mm, 0, 20 * mm, 5 * mm}});
    report.summary.height = 20 * mm;
    report.summary.add(SumTotal{.name = "total", .field = "PESO", .box = {70 * mm, 0, 20 * mm, 5 * mm}, .displayFormat = "#,##0.00"});

    const std::vector<Page> laidOut = generateAllPages(report);
    ASSERT_GE(laidOut.size(), 3u);
    ReportDocument document(report);
    ASSERT_TRUE(document.ensurePage(int(laidOut.size())));
    for (const Page& expected : laidOut) {
        SCOPED_TRACE(expected.number);
        const Page kept = document.page(expected.number);
        // Each document lays out with a font table of its own, equal to the other's.
        EXPECT_EQ(*kept.fonts, *expected.fonts);
        // Only the pointer is replaced, after the tables' contents have been found equal;
        // otherwise expectSamePage would fail on two equal but separate tables.
        Page comparable = kept;
        comparable.fonts = expected.fonts;
        expectSamePage(comparable, expected);
    }
}
