#include "report/fonts.h"
#include "report/page_generator.h"
#include "rows_pipeline.h"

#include <gtest/gtest.h>

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

constexpr int mm = 1000;
constexpr int margin = 10 * mm;
constexpr int halfRule = 132;  // half of 0.75 pt in micrometres

// One page whose summary band holds the element under test, 10 mm in from the paper's corner,
// after one row (so a sum is the row's value).
Page pageWith(Element element, const QVariantMap& row = {}) {
    RowsPipeline pipeline({row});
    Report report;
    report.page = PageSetup{.paperWidth = 150 * mm, .paperHeight = 100 * mm, .marginTop = margin, .marginBottom = margin,
                            .marginLeft = margin, .marginRight = margin};
    report.pipeline = &pipeline;
    report.summary.height = 20 * mm;
    report.summary.elements.push_back(std::move(element));
    Page page;
    PageGenerator(report).next(page);
    return page;
}

const FontSpec seven{.pointSize = 7};

}  // namespace

TEST(TextFit, NumbersAndDatesShrinkThenRunOverTheirBoxWhileTextsKeepTheirBoxAndFont) {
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
        double smallestPercent, largestPercent;  // of the template's size
        bool overBox;
    };
    const Case cases[] = {
        {"a number that fits keeps its size", field(box, "#,##0.00"), 1234.5, "1.234,50", 100, 100, false},
        {"a weight too wide is drawn smaller", field(box, "#,##0.00"), 1108789.7, "1.108.789,70", 60, 95, false},
        {"a sum too wide is drawn smaller",
         SumTotal{.name = "s", .field = "V", .box = box, .font = seven, .alignment = rightTop, .displayFormat = "#,##0.00"},
         1108789.7, "1.108.789,70", 60, 95, false},
        {"a count without a mask is a number too", field(narrow, ""), 12345, "12345", 60, 95, false},
        {"past 60 % a number runs over its box", field(box, "#,##0.00"), 123456789012.0, "123.456.789.012,00", 60, 60, true},
        {"a date is held to the same rule", field(box, "dd/mm/yyyy hh:mm"), QDateTime(QDate(2026, 12, 15), QTime(9, 5)),
         "15/12/2026 09:05", 60, 95, false},
        {"a text is never shrunk", field(box, ""), QStringLiteral("Uma descrição longa demais para a caixa"),
         "Uma descrição longa demais para a caixa", 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Page page = pageWith(c.element, {{"V", c.value}});
        ASSERT_EQ(page.texts.size(), 1u);
        const TextItem& text = page.texts.front();
        EXPECT_EQ(text.text, QString::fromUtf8(c.printed));
        const FontSpec& drawn = (*page.fonts)[size_t(text.font)];
        EXPECT_GE(drawn.pointSize, 7 * c.smallestPercent / 100 - 1e-9);
        EXPECT_LE(drawn.pointSize, 7 * c.largestPercent / 100 + 1e-9);
        const Box& at = std::visit([](const auto& e) -> const Box& { return e.box; }, c.element);
        // A right-aligned text keeps its right edge; only a number past the floor widens its box,
        // and then to the left, so that every digit lies inside what is drawn.
        EXPECT_EQ(text.box.right(), margin + at.left + at.width - 1);
        EXPECT_EQ(text.box.width() > at.width, c.overBox);
        if (c.value.typeId() != QMetaType::QString) {
            EXPECT_LE(textWidth(drawn, text.text), text.box.width());
        }
    }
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
        ASSERT_LT(drawn.pointSize, 7);
        const auto baseline = [&](const FontSpec& font, const QRect& area) {
            if (vertical == Qt::AlignTop) return area.top() + textAscent(font);
            if (vertical == Qt::AlignBottom) return area.top() + area.height() - textDescent(font);
            return area.top() + area.height() / 2.0 + (textAscent(font) - textDescent(font)) / 2;
        };
        const QRect template_(margin + box.left, margin + box.top, box.width, box.height);
        EXPECT_NEAR(baseline(drawn, text.box), baseline(seven, template_), 1.0);
    }
}

TEST(Rules, ALineLiesInsideItsBoxHalfItsWeightInFromItsEdge) {
    const Box box{5 * mm, 3 * mm, 40 * mm, 6 * mm};
    const int left = margin + box.left, top = margin + box.top;
    const int right = left + box.width, bottom = top + box.height;
    struct Case {
        LineEdge edge;
        QLine expected;
    };
    const Case cases[] = {
        {LineEdge::Top, QLine(left, top + halfRule, right, top + halfRule)},
        {LineEdge::Bottom, QLine(left, bottom - halfRule, right, bottom - halfRule)},
        {LineEdge::Left, QLine(left + halfRule, top, left + halfRule, bottom)},
        {LineEdge::Right, QLine(right - halfRule, top, right - halfRule, bottom)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edge));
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
    EXPECT_EQ(outlined.rects.front().box, whole.adjusted(halfRule, halfRule, -halfRule, -halfRule));
    const Page filled = pageWith(Shape{.name = "s", .box = box, .fill = QColor(Qt::gray)});
    ASSERT_EQ(filled.rects.size(), 1u);
    EXPECT_EQ(filled.rects.front().box, whole);
}
