/*
 * Checks where texts, rules and shapes land on a page, and what becomes of a text too wide for its
 * box. pageWith puts the elements under test in the summary band of a one-row report, and the
 * tests read the resulting Page: its texts with their fonts, its lines and its rects. Numbers and
 * dates shrink, other texts are cut with an ellipsis, and a text sized to its content may use the
 * room beside it. A position on the page is the element's own plus the margin, in micrometres.
 */
#include "report/fonts.h"
#include "report/page_generator.h"
#include "rows_pipeline.h"

#include <gtest/gtest.h>

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

constexpr int mm = 1000;
constexpr int margin = 10 * mm;
// 0.75 pt is 0.75 * 25400 / 72, about 264.6 micrometres; half of that is 132.3, kept as 132.
constexpr int halfRule = 132;  // half of 0.75 pt in micrometres

// One page whose summary band holds the elements under test, 10 mm in from the paper's corner,
// after one row (so a sum is the row's value).
Page pageWith(std::vector<Element> elements, const QVariantMap& row = {}) {
    // The rows and the report end with this call, so the tests work from the returned Page alone.
    // The paper's 150 mm less two margins of 10 mm leave a band 130 mm wide.
    RowsPipeline pipeline({row});
    Report report;
    report.page = PageSetup{.paperWidth = 150 * mm, .paperHeight = 100 * mm, .marginTop = margin, .marginBottom = margin,
                            .marginLeft = margin, .marginRight = margin};
    report.pipeline = &pipeline;
    report.summary.height = 20 * mm;
    report.summary.elements = std::move(elements);
    Page page;
    // A single page is asked for, so the row and the 20 mm summary have to fit on the first one.
    PageGenerator(report).next(page);
    return page;
}

Page pageWith(Element element, const QVariantMap& row = {}) {
    return pageWith(std::vector<Element>{std::move(element)}, row);
}

const FontSpec seven{.pointSize = 7};

}  // namespace

TEST(TextFit, NumbersAndDatesShrinkUntilTheyFitTheirBoxWhole) {
    // The expected figures have points between thousands and a comma before the decimals. The
    // default locale outlives the test, so a test that depends on it sets its own.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const Box box{20 * mm, 2 * mm, 12 * mm, 3 * mm};
    const Box narrow{20 * mm, 2 * mm, 5 * mm, 3 * mm};
    const Qt::Alignment rightTop = Qt::AlignRight | Qt::AlignTop;
    const auto field = [&](const Box& at, const char* format) {
        return DataField{.name = "f", .field = "V", .box = at, .font = seven, .alignment = rightTop, .displayFormat = format};
    };
    struct Case {
        const char* name;
        Element element;
        QVariant value;
        const char* printed;
        // Ranges, because the size that fits depends on how wide the font draws. 60 to 95 allows
        // 4.2 to 6.65 pt of the template's 7; 100 to 100 means no shrinking.
        double smallestPercent, largestPercent;  // of the template's size
    };
    const Case cases[] = {
        {"a number that fits keeps its size", field(box, "#,##0.00"), 1234.5, "1.234,50", 100, 100},
        {"a weight too wide is drawn smaller", field(box, "#,##0.00"), 1108789.7, "1.108.789,70", 60, 95},
        {"a sum too wide is drawn smaller",
         SumTotal{.name = "s", .field = "V", .box = box, .font = seven, .alignment = rightTop, .displayFormat = "#,##0.00"},
         1108789.7, "1.108.789,70", 60, 95},
        {"a count without a mask is a number too", field(narrow, ""), 12345, "12345", 60, 95},
        {"past 60 % a number is drawn smaller still", field(box, "#,##0.00"), 123456789012.0, "123.456.789.012,00", 30, 59},
        {"a sum of 10^18 is drawn whole in its box",
         SumTotal{.name = "s", .field = "V", .box = box, .font = seven, .alignment = rightTop, .displayFormat = "#,##0.00"},
         1e18, "1.000.000.000.000.000.000,00", 10, 59},
        {"a date is held to the same rule", field(box, "dd/mm/yyyy hh:mm"), QDateTime(QDate(2026, 12, 15), QTime(9, 5)),
         "15/12/2026 09:05", 60, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Page page = pageWith(c.element, {{"V", c.value}});
        ASSERT_EQ(page.texts.size(), 1u);
        const TextItem& text = page.texts.front();
        EXPECT_EQ(text.text, QString::fromUtf8(c.printed));  // every figure
        const FontSpec& drawn = (*page.fonts)[size_t(text.font)];
        // The tolerance absorbs floating-point rounding, which matters where both bounds are
        // exactly 7 pt.
        EXPECT_GE(drawn.pointSize, 7 * c.smallestPercent / 100 - 1e-9);
        EXPECT_LE(drawn.pointSize, 7 * c.largestPercent / 100 + 1e-9);
        // The figure keeps the template's box, right edge and width, and lies wholly inside it.
        const Box& at = std::visit([](const auto& e) -> const Box& { return e.box; }, c.element);
        EXPECT_EQ(text.box.left(), margin + at.left);
        EXPECT_EQ(text.box.width(), at.width);
        EXPECT_LE(textWidth(drawn, text.text), text.box.width());
    }
}

// A text from the database or the user never runs past its box: the part that does not fit
// gives way to "…", in the template's font.
TEST(TextFit, ATextTooLongForItsBoxIsCutWithAnEllipsisInItsOwnFont) {
    const Box box{20 * mm, 2 * mm, 30 * mm, 4 * mm};
    struct Case {
        const char* name;
        Qt::Alignment alignment;
        QString value;
        bool cut;
    };
    // The last value is an e followed by a combining accent, 400 times. Each visible letter takes
    // two UTF-16 units, so a cut at an odd length would part them.
    const Case cases[] = {
        {"a long text", Qt::AlignLeft, QStringLiteral("Uma descrição longa demais para a caixa, ").repeated(80), true},
        {"a long right-aligned text", Qt::AlignRight, QStringLiteral("Uma descrição longa demais para a caixa, ").repeated(80), true},
        {"a text that fits is whole", Qt::AlignLeft, QStringLiteral("Bovino"), false},
        {"a cut never splits a letter from its accent", Qt::AlignLeft, QStringLiteral("e\u0301").repeated(400), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Page page = pageWith(DataField{.name = "f", .field = "V", .box = box, .font = seven, .alignment = c.alignment},
                                   {{"V", c.value}});
        ASSERT_EQ(page.texts.size(), 1u);
        const TextItem& text = page.texts.front();
        // Unlike a number, a text keeps the template's size; the cut alone makes it fit.
        EXPECT_EQ((*page.fonts)[size_t(text.font)], seven);
        EXPECT_EQ(text.box, QRect(margin + box.left, margin + box.top, box.width, box.height));
        EXPECT_LE(textWidth(seven, text.text), text.box.width());
        if (!c.cut) {
            EXPECT_EQ(text.text, c.value);
            continue;
        }
        ASSERT_TRUE(text.text.endsWith(QStringLiteral("…")));
        // The ellipsis is one UTF-16 unit, so chopping one leaves just the part kept from the
        // value.
        const QString kept = text.text.chopped(1);
        EXPECT_TRUE(c.value.startsWith(kept));
        EXPECT_FALSE(kept.endsWith(u' '));
        // The unit at kept.size() is the first one dropped. Were it a combining mark, its letter
        // would have been kept without it.
        EXPECT_FALSE(c.value.at(kept.size()).isMark());
        EXPECT_GT(textWidth(seven, kept), box.width * 8 / 10);  // the box is used, not left half empty
    }
}

// A text sized to its text takes the free room beside its box on the side it grows to, and is
// cut with "…" where that room ends; a neighbour that grows towards it leaves it half the gap.
TEST(TextFit, ATextSizedToItsTextReachesAsFarAsTheRoomBesideItsBox) {
    // The box runs from 40 to 70 mm across the band, and the rooms in the table are measured from
    // the same edge.
    const Box box{40 * mm, 2 * mm, 30 * mm, 4 * mm};
    const QString longText = QStringLiteral("Serviço de Inspeção Federal, ").repeated(100);
    const auto rule = [](int x) { return Line{.name = "r", .box = {x, 0, 265, 10 * mm}, .edge = LineEdge::Left}; };
    const int weight = 265;  // 0.75 pt
    struct Case {
        const char* name;
        Qt::Alignment alignment;
        std::vector<Element> neighbours;
        int left, right;  // the room, from the band's left edge
    };
    // In the second case the label ends at 20 mm and the text starts at 40 mm, so each gets half
    // the gap and the text stops at 30 mm. In the centred case the rule ends at 30.265 mm, 24.735
    // mm from the box's middle at 55 mm; the same reach to the right gives 79.735 mm. In the last
    // case the text's line ends at 6 mm, where the other label begins, so they do not compete.
    const Case cases[] = {
        {"left-aligned, up to a rule on its right", Qt::AlignLeft, {rule(90 * mm)}, 40 * mm, 90 * mm},
        {"right-aligned, to the middle of the gap with a text growing towards it", Qt::AlignRight,
         {Label{.name = "n", .caption = "Rótulo", .box = {0, 2 * mm, 20 * mm, 4 * mm}, .font = seven, .autoSize = true}},
         30 * mm, 70 * mm},
        {"right-aligned, up to a text that keeps its box", Qt::AlignRight,
         {Label{.name = "n", .caption = "Rótulo", .box = {0, 2 * mm, 20 * mm, 4 * mm}, .font = seven}}, 20 * mm, 70 * mm},
        {"centred, as far as its nearer side allows", Qt::AlignHCenter, {rule(30 * mm)}, 30 * mm + weight,
         80 * mm - weight},
        {"left-aligned, past a shape behind it and a text on another line, to the band's edge", Qt::AlignLeft,
         {Shape{.name = "s", .box = {0, 0, 130 * mm, 10 * mm}, .fill = QColor(Qt::gray)},
          Label{.name = "n", .caption = "Rótulo", .box = {100 * mm, 6 * mm, 20 * mm, 4 * mm}, .font = seven}},
         40 * mm, 130 * mm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Element> elements = c.neighbours;
        elements.push_back(DataField{.name = "f", .field = "V", .box = box, .font = seven, .alignment = c.alignment,
                                     .autoSize = true});
        const Page page = pageWith(elements, {{"V", longText}});
        // The neighbouring labels are printed too, so the text is found by how it begins.
        const auto text = std::find_if(page.texts.begin(), page.texts.end(),
                                       [](const TextItem& item) { return item.text.startsWith(QStringLiteral("Serviço")); });
        ASSERT_NE(text, page.texts.end());
        EXPECT_TRUE(text->text.endsWith(QStringLiteral("…")));
        // The box takes the width of the cut text, ellipsis included, so the edges checked below
        // are those of the text itself.
        EXPECT_EQ(text->box.width(), textWidth(seven, text->text));
        EXPECT_GE(text->box.left(), margin + c.left);
        EXPECT_LE(text->box.left() + text->box.width(), margin + c.right);
        // Up to 3 mm may stay free, since a cut falls between whole letters: a room of 50 mm has
        // to be filled beyond 47.
        EXPECT_GT(text->box.width(), c.right - c.left - 3 * mm);  // the room is used
    }
}

TEST(TextFit, ABoxTooNarrowForTheEllipsisShowsNothingOfItsText) {
    // The box is 0.2 mm wide, narrower than the ellipsis itself. The page then gets no text item
    // at all, not an empty one.
    const Page page = pageWith(DataField{.name = "f", .field = "V", .box = {20 * mm, 2 * mm, 200, 3 * mm}, .font = seven},
                               {{"V", QStringLiteral("Bovino")}});
    EXPECT_TRUE(page.texts.empty());
}

TEST(TextFit, ASmallerNumberKeepsTheBaselineOfItsNeighbours) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (const Qt::Alignment vertical : {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom}) {
        SCOPED_TRACE(int(vertical));
        const Box box{20 * mm, 2 * mm, 12 * mm, 4 * mm};
        const Page page = pageWith(SumTotal{.name = "s", .field = "PESO", .box = box, .font = seven,
                                            .alignment = Qt::AlignRight | vertical, .displayFormat = "#,##0.00"},
                                   {{"PESO", 1108789.7}});
        ASSERT_EQ(page.texts.size(), 1u);
        const TextItem& text = page.texts.front();
        const FontSpec& drawn = (*page.fonts)[size_t(text.font)];
        // At the template's size the two baselines would agree anyway and the comparison would
        // show nothing.
        ASSERT_LT(drawn.pointSize, 7);
        // From the top, the baseline lies one ascent down; from the bottom, one descent up.
        // Centred, the middle of the letters' height meets the middle of the area, which puts the
        // baseline below it by half of ascent minus descent.
        const auto baseline = [&](const FontSpec& font, const QRect& area) {
            if (vertical == Qt::AlignTop) return area.top() + textAscent(font);
            if (vertical == Qt::AlignBottom) return area.top() + area.height() - textDescent(font);
            return area.top() + area.height() / 2.0 + (textAscent(font) - textDescent(font)) / 2;
        };
        const QRect template_(margin + box.left, margin + box.top, box.width, box.height);
        // A smaller font has a smaller ascent and descent, so the drawn box has to shift to keep
        // the baseline. The tolerance of 1 micrometre allows for whole-number coordinates.
        EXPECT_NEAR(baseline(drawn, text.box), baseline(seven, template_), 1.0);
    }
}

TEST(Rules, ALineLiesInsideItsBoxHalfItsWeightInFromItsEdge) {
    const Box box{5 * mm, 3 * mm, 40 * mm, 6 * mm};
    const int left = margin + box.left, top = margin + box.top;
    // Added up here because QRect::right() and bottom() give one less than left plus width and top
    // plus height.
    const int right = left + box.width, bottom = top + box.height;
    struct Case {
        LineEdge edge;
        QLine expected;
    };
    // For the top edge, y is 10000 of margin plus 3000 plus 132, so 13132, and the line runs the
    // box's full width, from 15000 to 55000.
    const Case cases[] = {
        {LineEdge::Top, QLine(left, top + halfRule, right, top + halfRule)},
        {LineEdge::Bottom, QLine(left, bottom - halfRule, right, bottom - halfRule)},
        {LineEdge::Left, QLine(left + halfRule, top, left + halfRule, bottom)},
        {LineEdge::Right, QLine(right - halfRule, top, right - halfRule, bottom)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edge));
        // No weight is given, so halfRule has to match the default weight of a Line.
        const Page page = pageWith(Line{.name = "l", .box = box, .edge = c.edge});
        ASSERT_EQ(page.lines.size(), 1u);
        EXPECT_EQ(page.lines.front().line, c.expected);
    }
}

TEST(Rules, AnOutlinedShapeCoversExactlyItsBoxAndAFilledOneIsNotMoved) {
    const Box box{5 * mm, 3 * mm, 40 * mm, 6 * mm};
    const QRect whole(margin + box.left, margin + box.top, box.width, box.height);
    const Page outlined = pageWith(Shape{.name = "s", .box = box, .fill = QColor(Qt::white), .outline = QColor(Qt::black)});
    ASSERT_EQ(outlined.rects.size(), 1u);
    // A stroke is centred on its rectangle, so moving each side in by half the weight puts its
    // outer edge on the box: the left side goes from 15000 to 15132.
    EXPECT_EQ(outlined.rects.front().box, whole.adjusted(halfRule, halfRule, -halfRule, -halfRule));
    // With no outline there is no stroke to make room for, so the fill takes the box as it is.
    const Page filled = pageWith(Shape{.name = "s", .box = box, .fill = QColor(Qt::gray)});
    ASSERT_EQ(filled.rects.size(), 1u);
    EXPECT_EQ(filled.rects.front().box, whole);
}
