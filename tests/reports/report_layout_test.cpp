#include "report/fonts.h"
#include "report/page_generator.h"
#include "report/rows_pipeline.h"
#include "reports/report_template.h"

#include <gtest/gtest.h>

using namespace r214;
using r214::testing::RowsPipeline;

namespace {

constexpr int tolerance = 20;  // micrometres: 0.02 mm
constexpr int margin = 6350;
constexpr int headerBottom = margin + 41275;

// The R214 template over rows held in memory: a few carcasses, and summaries whose totals are
// those of a very large day.
class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        std::vector<QVariantMap> rows;
        for (int i = 1; i <= 3; ++i)
            rows.push_back({{"SEQUENCIA_ABATE", i}, {"ESPECIE", "Bovino"}, {"PESO_CARCACA", 3333333.33},
                            {"DESCRICAO_LINHA_PRODUCAO", "Linha 1"}, {"SIF", "Serviço de Inspeção Federal - 1"}});
        carcasses = RowsPipeline(rows);
        // Three rows of 33.333 carcasses and 3.333.333,33 kg: totals 99999 and 9.999.999,99.
        const auto summary = [](const QStringList& groups) {
            std::vector<QVariantMap> lines;
            for (int i = 1; i <= 3; ++i) {
                QVariantMap line{{"QUANTIDADE", 33333}, {"PESO", 3333333.33}};
                for (const QString& group : groups) line[group] = QStringLiteral("%1 %2").arg(group).arg(i);
                lines.push_back(line);
            }
            return RowsPipeline(lines);
        };
        especie = summary({"ESPECIE"});
        qualidade = summary({"QUALIDADE"});
        especieQualidade = summary({"ESPECIE", "QUALIDADE"});
        raca = summary({"RACA"});
        idade = summary({"IDADE"});
        camara = summary({"CAMARA"});
        habilitacao = summary({"HABILITACAO"});
        reports::buildReportRelatorio(report, {&carcasses, &especie, &qualidade, &especieQualidade, &raca, &idade, &camara,
                                               &habilitacao, nullptr});
    }

    RowsPipeline carcasses, especie, qualidade, especieQualidade, raca, idade, camara, habilitacao;
    report::Report report;
};

bool vertical(const report::LineItem& line) { return line.line.x1() == line.line.x2(); }

}  // namespace

TEST_F(ReportLayoutTest, EverySummaryBoxShowsTotalsOfAVeryLargeDayWhole) {
    const std::vector<report::Page> pages = report::generateAllPages(report);
    ASSERT_EQ(pages.size(), 2u);
    const report::Page& summary = pages.back();
    EXPECT_EQ(summary.textContent().count(QStringLiteral("9.999.999,99")), 7);
    EXPECT_EQ(summary.textContent().count(QStringLiteral("99999")), 7);
    EXPECT_EQ(summary.textContent().count(QStringLiteral("3.333.333,33")), 21);
    EXPECT_EQ(summary.textContent().count(QStringLiteral("33333")), 21);
    for (const report::TextItem& text : summary.texts) {
        if (!text.text.front().isDigit()) continue;
        SCOPED_TRACE(text.text.toStdString());
        const report::FontSpec& drawn = (*summary.fonts)[size_t(text.font)];
        EXPECT_LE(report::textWidth(drawn, text.text), text.box.width());  // nothing of it is cut
        EXPECT_GE(drawn.pointSize, 7 * 0.6 - 1e-9);
    }
}

TEST_F(ReportLayoutTest, HeaderAndDetailRulesMeetAndTheTitleRuleTouchesTheFirstRow) {
    const std::vector<report::Page> pages = report::generateAllPages(report);
    const report::Page& first = pages.front();
    std::vector<int> headerRules, rowRules;
    for (const report::LineItem& line : first.lines) {
        if (!vertical(line)) continue;
        if (line.line.y2() <= headerBottom + tolerance)
            headerRules.push_back(line.line.x1());
        else if (line.line.y1() >= headerBottom - tolerance && line.line.y2() <= headerBottom + 3175 + tolerance)
            rowRules.push_back(line.line.x1());  // the first row's
    }
    ASSERT_EQ(headerRules.size(), 10u);  // left edge, eight inner boundaries, right edge
    ASSERT_EQ(rowRules.size(), 11u);     // two of them on the same place
    const auto near = [](const std::vector<int>& xs, int x) {
        return std::any_of(xs.begin(), xs.end(), [x](int other) { return std::abs(other - x) <= tolerance; });
    };
    for (int x : headerRules) EXPECT_TRUE(near(rowRules, x)) << "header rule at " << x;
    for (int x : rowRules) EXPECT_TRUE(near(headerRules, x)) << "row rule at " << x;

    // ppLine13 under the column titles: its lower side reaches the top of the first row.
    const auto titleRule = std::find_if(first.lines.begin(), first.lines.end(), [](const report::LineItem& line) {
        return !vertical(line) && line.line.y1() > margin + 41000 && line.line.y1() < headerBottom;
    });
    ASSERT_NE(titleRule, first.lines.end());
    const double halfWeight = titleRule->weightPoints * 25400.0 / 72.0 / 2;
    EXPECT_NEAR(titleRule->line.y1() + halfWeight, headerBottom, tolerance);
}

TEST_F(ReportLayoutTest, SummaryBoxRulesMeetTheOutlinesAboveAndBelowThem) {
    const report::Page summary = report::generateAllPages(report).back();
    const double halfOutline = report::rectOutlinePoints * 25400.0 / 72.0 / 2;
    std::vector<double> outlineSides;
    for (const report::RectItem& rect : summary.rects)
        if (rect.outline) outlineSides.insert(outlineSides.end(), {rect.box.left() - halfOutline, rect.box.right() + 1 + halfOutline});
    int checked = 0;
    for (const report::LineItem& line : summary.lines) {
        if (!vertical(line) || line.line.y1() < headerBottom) continue;
        const double halfRule = line.weightPoints * 25400.0 / 72.0 / 2;
        // The outer side of the rule is the outer side of the box's outline.
        const bool meets = std::any_of(outlineSides.begin(), outlineSides.end(), [&](double side) {
            return std::abs(side - (line.line.x1() - halfRule)) <= tolerance || std::abs(side - (line.line.x1() + halfRule)) <= tolerance;
        });
        EXPECT_TRUE(meets) << "rule at " << line.line.x1();
        ++checked;
    }
    EXPECT_EQ(checked, 7 * 3 * 2);  // two rules on each row of each box
}

TEST_F(ReportLayoutTest, TheDestinationsLineTakesTheWidthOfItsText) {
    QStringList codes;
    for (int i = 1; i <= 60; ++i) codes << QStringLiteral("HAB%1").arg(i);
    auto& destinations = report.element<report::Label>(QStringLiteral("ppLblProcedencia"));
    destinations.caption = codes.join(QStringLiteral(", "));
    const report::Page first = report::generateAllPages(report).front();
    const auto text = std::find_if(first.texts.begin(), first.texts.end(),
                                   [&](const report::TextItem& item) { return item.text == destinations.caption; });
    ASSERT_NE(text, first.texts.end());
    EXPECT_EQ(text->box.left(), margin + 35190);
    EXPECT_GT(text->box.width(), 140229);  // wider than the template's box: nothing is cut
    EXPECT_GE(text->box.width(), report::textWidth((*first.fonts)[size_t(text->font)], text->text));
}
