#include "report/fonts.h"
#include "report/page_generator.h"
#include "report/rows_pipeline.h"
#include "reports/report_template.h"

#include <QImage>
#include <cmath>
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

// The destinations line and the SIF text share a line of the header, each sized to its text:
// a long list of codes reaches the middle of the gap between their boxes and no further.
TEST_F(ReportLayoutTest, TheDestinationsLineTakesTheWidthOfItsTextUpToTheSifText) {
    struct Case {
        const char* meaning;
        int codes;
        bool cut;
    };
    const Case cases[] = {{"a few codes", 3, false}, {"sixty codes", 60, true}, {"two thousand codes", 2000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        QStringList codes;
        for (int i = 1; i <= c.codes; ++i) codes << QStringLiteral("HAB%1").arg(i);
        auto& destinations = report.element<report::Label>(QStringLiteral("ppLblProcedencia"));
        destinations.caption = codes.join(QStringLiteral(", "));
        const report::Page first = report::generateAllPages(report).front();
        const auto text = std::find_if(first.texts.begin(), first.texts.end(), [&](const report::TextItem& item) {
            return item.text.startsWith(QStringLiteral("HAB1, HAB2"));
        });
        ASSERT_NE(text, first.texts.end());
        EXPECT_EQ(text->box.left(), margin + 35190);
        EXPECT_EQ(text->box.width(), report::textWidth((*first.fonts)[size_t(text->font)], text->text));
        EXPECT_EQ(text->text == destinations.caption, !c.cut);
        EXPECT_EQ(text->text.endsWith(QStringLiteral("…")), c.cut);
        const int middleOfTheGap = margin + (35190 + 140229 + 189971) / 2;
        EXPECT_LE(text->box.left() + text->box.width(), middleOfTheGap);
        if (c.cut) {
            EXPECT_GT(text->box.width(), 140229);  // past its own box, into the free room
        }
    }
}

namespace {

// Where a text's glyphs fall: its measured width placed by its alignment, one line of its font
// high, both clipped by nothing.
QRect inkOf(const report::Page& page, const report::TextItem& text) {
    const report::FontSpec& font = (*page.fonts)[size_t(text.font)];
    const int width = report::textWidth(font, text.text);
    const int height = int(std::ceil(report::textAscent(font) + report::textDescent(font)));
    int left = text.box.left();
    if (text.alignment & Qt::AlignRight) left = text.box.left() + text.box.width() - width;
    if (text.alignment & Qt::AlignHCenter) left = text.box.left() + (text.box.width() - width) / 2;
    int top = text.box.top();
    if (text.alignment & Qt::AlignBottom) top = text.box.top() + text.box.height() - height;
    if (text.alignment & Qt::AlignVCenter) top = text.box.top() + (text.box.height() - height) / 2;
    return QRect(left, top, width, height);
}

QRect areaOf(const report::LineItem& line) {
    const int half = int(std::lround(line.weightPoints * 25400.0 / 72.0 / 2));
    return QRect(line.line.p1(), line.line.p2()).normalized().adjusted(-half, -half, half, half);
}

QRect areaOf(const report::RectItem& rect) {
    if (!rect.outline) return rect.box;
    const int half = int(std::lround(report::rectOutlinePoints * 25400.0 / 72.0 / 2));
    return rect.box.adjusted(-half, -half, half, half);
}

// Every text lies inside its own box and the printable area, over no other text, rule or
// picture, and either wholly on a shape (its background) or off it; what is out of place, one
// line each. The template's own captions were sized on a screen of whole pixels: "R214" reaches
// 0.014 mm past the edge of its silver box by its advance widths, inside its first letter's
// side bearing, hence the tolerance on a shape's edge.
QStringList textsOutOfPlace(const report::Page& page, const report::PageSetup& setup) {
    const QRect printable(setup.marginLeft, setup.marginTop, setup.printableWidth(),
                          setup.paperHeight - setup.marginTop - setup.marginBottom);
    QStringList found;
    for (size_t i = 0; i < page.texts.size(); ++i) {
        const report::TextItem& text = page.texts[i];
        const QRect ink = inkOf(page, text);
        const auto outOfPlace = [&](const QString& how) {
            found << QStringLiteral("page %1, \"%2\": %3").arg(page.number).arg(text.text.left(30), how);
        };
        if (!text.box.contains(ink)) outOfPlace(QStringLiteral("past its box"));
        if (!printable.contains(ink)) outOfPlace(QStringLiteral("off the printable area"));
        for (size_t j = 0; j < page.texts.size(); ++j)
            if (j != i && ink.intersects(inkOf(page, page.texts[j])))
                outOfPlace(QStringLiteral("over \"%1\"").arg(page.texts[j].text.left(30)));
        for (const report::LineItem& line : page.lines)
            if (ink.intersects(areaOf(line))) outOfPlace(QStringLiteral("over a rule"));
        for (const report::ImageItem& image : page.images)
            if (ink.intersects(image.box)) outOfPlace(QStringLiteral("over the logo"));
        for (const report::RectItem& rect : page.rects)
            if (const QRect area = areaOf(rect); !area.adjusted(-tolerance, 0, tolerance, 0).contains(ink) && area.intersects(ink))
                outOfPlace(QStringLiteral("across the edge of a box"));
    }
    return found;
}

}  // namespace

// What the database and the user supply can be of any length: a production place of 3,000
// characters in the SIF text, 2,000 destination codes, descriptions, weights and counts far past
// their columns. Every page keeps each of them in its own place.
TEST_F(ReportLayoutTest, NothingTheRunSuppliesIsDrawnOutsideItsBoxOrOverAnother) {
    const QString place = QStringLiteral("Fazenda Santa Cecília, estrada vicinal km 12, ").repeated(64).left(3000);
    const QString longText = QStringLiteral("Descrição muito longa ").repeated(40);
    std::vector<QVariantMap> rows;
    for (int i = 1; i <= 60; ++i)
        rows.push_back({{"SEQUENCIA_ABATE", 1e15 + i}, {"ESPECIE", longText}, {"RACA", longText}, {"QUALIDADE", longText},
                        {"TIPIFICACAO", longText}, {"IDADE", longText}, {"HORARIO_REGISTRO", longText},
                        {"HABILITACAO", longText}, {"PESO_CARCACA", 1e18}, {"DESCRICAO_LINHA_PRODUCAO", longText},
                        {"P_DATA_ABATE", QDateTime(QDate(2026, 12, 15), QTime())}, {"FILTROLOTE", longText},
                        {"USUARIO", longText}, {"SIF", QStringLiteral("SIF 1234 - ") + place}});
    carcasses = RowsPipeline(rows);
    const auto summary = [&](const QStringList& groups) {
        std::vector<QVariantMap> lines;
        for (int i = 1; i <= 20; ++i) {
            QVariantMap line{{"QUANTIDADE", 1e18}, {"PESO", 1e18}};
            for (const QString& group : groups) line[group] = longText;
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
    QStringList codes;
    for (int i = 1; i <= 2000; ++i) codes << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    report.element<report::Label>(QStringLiteral("ppLblProcedencia")).caption = codes.join(QStringLiteral(", "));
    QImage logo(400, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    report.element<report::Image>(QStringLiteral("ppImage1")).picture = logo;

    const std::vector<report::Page> pages = report::generateAllPages(report);
    ASSERT_GE(pages.size(), 3u);
    QStringList outOfPlace;
    for (const report::Page& page : pages) outOfPlace << textsOutOfPlace(page, report.page);
    EXPECT_TRUE(outOfPlace.isEmpty()) << outOfPlace.size() << " of them, first: "
                                      << outOfPlace.mid(0, 12).join(u'\n').toStdString();
    // The figures are whole; only texts give way to "…".
    const QStringList summaryTexts = pages.back().textContent();
    // Eight rows shown in six boxes and eleven in the seventh, each with its box's total.
    EXPECT_EQ(summaryTexts.count(QStringLiteral("1.000.000.000.000.000.000,00")), 6 * 8 + 11);
    EXPECT_EQ(summaryTexts.count(QStringLiteral("20.000.000.000.000.000.000,00")), 7);
    EXPECT_TRUE(pages.front().textContent().contains(QStringLiteral("1.000.000.000.000.000.000,00")));
}
