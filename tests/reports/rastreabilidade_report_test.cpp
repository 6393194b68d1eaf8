/*
 * Runs the report on a small fixture database and on a generated demo day, and checks the texts
 * and images of its pages, its messages and its totals. A run has a fixed order: selectLine, then
 * prepareRun with line, date, lot and destination codes, then page generation from
 * ReportRelatorio. prepareRun checks the codes, puts them in the CLAUSULA_IN rows of key 3 and
 * opens Q_Relatorio, from which the pages are drawn. The last page is a summary, so even a run
 * without rows has two pages. In the streamed modes the query is read only as far as the pages
 * asked for need it.
 */
#include "embedded/demo_database.h"
#include "report/page_generator.h"
#include "report/report_document.h"
#include "reports/rastreabilidade_report.h"
#include "support/report_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace r214;
using r214::testing::fixtureDay;

namespace {

class RastreabilidadeReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Totals are expected in Brazilian form, such as 0,00, so the default locale is set before
        // the report is built.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        r214::testing::addReportFixture(database);
        database.commit();
        session = r214::testing::connectSession(database, QStringLiteral("1"));
        report = std::make_unique<reports::RastreabilidadeReport>(session->DBXConnection);
    }

    // Lot 0 stands for all lots, and a memo without codes for all destinations. The line is
    // selected before the run is prepared, as the tests that spell these calls out also do.
    std::vector<report::Page> run(double line, double lot, const QStringList& memo) {
        report->selectLine(line);
        report->prepareRun({line, fixtureDay, lot, memo});
        return report::generateAllPages(report->ReportRelatorio);
    }

    // Destroyed from the bottom up: the report before the session whose connection it uses, and
    // the session before the database.
    r214::testing::TestDatabase database;
    std::unique_ptr<session::TGlobal_Library> session;
    std::unique_ptr<reports::RastreabilidadeReport> report;
};

}  // namespace

TEST_F(RastreabilidadeReportTest, HeaderStatesTheRunsParameters) {
    struct Case {
        double lot;
        QStringList memo;
        const char* lotText;
        const char* destinations;
    };
    // Blank memo lines are not codes: CHN, an empty line and UE are stated as "CHN, UE", and a
    // memo of blanks only reads the same as an empty one.
    const Case cases[] = {
        {0, {}, "< Todos >", "< Todas >"},
        {7, {"CHN", "", "UE"}, "7", "CHN, UE"},
        {0, {" ", ""}, "< Todos >", "< Todas >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destinations);
        const std::vector<report::Page> pages = run(10, c.lot, c.memo);
        // The parameters have to stand on every page, the summary included.
        for (const report::Page& page : pages) {
            const QStringList texts = page.textContent();
            EXPECT_TRUE(texts.contains(QStringLiteral("Linha B")));
            EXPECT_TRUE(texts.contains(QStringLiteral("15/12/2026")));
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.lotText)));
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.destinations)));
            EXPECT_TRUE(texts.contains(QStringLiteral("Serviço de Inspeção Federal - 101 - Barretos - SP")));
            EXPECT_TRUE(texts.contains(QStringLiteral("R214")));
        }
    }
}

TEST_F(RastreabilidadeReportTest, EmissionDateShowsOnlyForACompanyWhoseParameterIsOne) {
    struct Case {
        double line;
        bool shown;
    };
    // The last line follows one whose company hides the date, so the flag must be worked out anew
    // for each run and not stay false from the run before.
    for (const Case c : {Case{10, true}, Case{12, false}, Case{11, true}}) {
        SCOPED_TRACE(c.line);
        const std::vector<report::Page> pages = run(c.line, 0, {});
        EXPECT_EQ(report->ImprimiDataEmissao, c.shown);
        for (const report::Page& page : pages) {
            EXPECT_EQ(page.textContent().contains(QStringLiteral("Emissão:")), c.shown);
            EXPECT_TRUE(page.textContent().contains(QStringLiteral("KALVORA Software")));
            EXPECT_TRUE(page.textContent().contains(QStringLiteral("TESTER")));
        }
    }
}

TEST_F(RastreabilidadeReportTest, LogoIsAskedForOnceAndItsAbsenceIsNoError) {
    // The image's tag records whether the logo has been asked for: 0 before the first run, 1
    // afterwards, even when there was none to fetch.
    auto& logo = report->ReportRelatorio.element<report::Image>(QStringLiteral("ppImage1"));
    EXPECT_EQ(logo.tag, 0);
    std::vector<report::Page> pages = run(10, 0, {});
    EXPECT_EQ(logo.tag, 1);
    EXPECT_TRUE(logo.picture.isNull());
    // A null picture adds no image item to a page, not even an empty one.
    for (const report::Page& page : pages) EXPECT_TRUE(page.images.empty());

    // A logo fetched once stays, even when the active company changes afterwards.
    logo.tag = 0;
    // A picture set by hand together with tag 1 looks to the report like a logo it has already
    // fetched. If the run asked again after the change of company, this picture would be replaced.
    logo.picture = QImage(8, 4, QImage::Format_RGB32);
    logo.tag = 1;
    session->SetEmpresa(2);
    pages = run(10, 0, {});
    for (const report::Page& page : pages) EXPECT_EQ(page.images.size(), 1u);
}

TEST_F(RastreabilidadeReportTest, ARunWithoutCarcassesStatesItsParametersAndSaysSo) {
    struct Case {
        const char* name;
        QDate date;
        double lot;
        QStringList memo;
        const char* dateText;
        const char* lotText;
        const char* destinations;
    };
    // The two ways to end with no rows: nothing was slaughtered on the day, or the filters leave
    // none of the day's carcasses.
    const Case cases[] = {
        {"a day without slaughter", QDate(2026, 12, 20), 0, {}, "20/12/2026", "< Todos >", "< Todas >"},
        {"a lot none of whose carcasses went to the destination", fixtureDay, 7, {"EUA"}, "15/12/2026", "7", "EUA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report->selectLine(10);
        report->prepareRun({10, c.date, c.lot, c.memo});
        // The query has no rows, yet the layout must still give a listing page with the notice and
        // a summary page.
        ASSERT_EQ(report->dataSets.Q_Relatorio.recordCount(), 0);
        const std::vector<report::Page> pages = report::generateAllPages(report->ReportRelatorio);
        // The checks below take pages 0 and 1 by index, so the test stops here if there are not
        // exactly two.
        ASSERT_EQ(pages.size(), 2u);
        for (const report::Page& page : pages) {
            const QStringList texts = page.textContent();
            for (const char* expected : {"Linha B", c.dateText, c.lotText, c.destinations,
                                         "Serviço de Inspeção Federal - 101 - Barretos - SP", "TESTER"})
                EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " on page " << page.number;
        }
        const QString none = QStringLiteral("Nenhuma carcaça encontrada para os parâmetros informados.");
        // The notice stands once, on the listing page, and is not repeated on the summary.
        EXPECT_EQ(pages[0].textContent().count(none), 1);
        EXPECT_FALSE(pages[1].textContent().contains(none));
        const QStringList summary = pages[1].textContent();
        // The summary keeps its seven totals without any rows, each showing a zero weight instead
        // of being left out.
        EXPECT_EQ(summary.count(QStringLiteral("Total")), 7);
        EXPECT_EQ(summary.count(QStringLiteral("0,00")), 7);
    }
    // A day with carcasses has no such line.
    EXPECT_FALSE(run(10, 0, {}).front().textContent().contains(QStringLiteral("Nenhuma carcaça encontrada para os parâmetros informados.")));
}

TEST_F(RastreabilidadeReportTest, DestinationCodesAreCheckedBeforeTheRunAndOnlyThoseNoDestinationHoldsAreNamed) {
    struct Case {
        const char* name;
        QStringList memo;
        const char* error;  // empty: the run goes ahead
        QStringList keyThree;
        const char* destinations;
    };
    // Unknown codes are compared after trimming and upper-casing, so in the fourth memo "xyz" and
    // "XYZ" are named once, UE is passed over and " abc" becomes ABC: "XYZ, ABC". Known codes, in
    // contrast, keep their repeats, as the second UE on the line of five shows.
    const Case cases[] = {
        {"codes compared trimmed and in upper case", {" ue ", "", "Chn"}, "", {"UE", "CHN"}, "UE, CHN"},
        {"an inactive destination is still a destination", {"EUA"}, "", {"EUA"}, "EUA"},
        {"one unknown code", {"UE", "XYZ"}, "Habilitação não encontrada: XYZ.", {}, ""},
        {"every unknown code, once each, in memo order", {"xyz", "UE", " abc", "XYZ"},
         "Habilitações não encontradas: XYZ, ABC.", {}, ""},
        {"a destination of another type than the search offers", {"dev"}, "", {"DEV"}, "DEV"},
        {"codes on one line, separated by commas, semicolons or blanks", {"ue, CHN;eua\tDEV  ue"}, "",
         {"UE", "CHN", "EUA", "DEV", "UE"}, "UE, CHN, EUA, DEV, UE"},
        {"a line of separators only", {" , ; "}, "", {}, "< Todas >"},
        {"an unknown code among others on a line", {"UE;XYZ,CHN"}, "Habilitação não encontrada: XYZ.", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier run left in the list stays when a run is refused.
        report->PreparaFiltroProcedencia({QStringLiteral("CHN")});
        // With CHN in the list and the query closed beforehand, a refused run can be told by both
        // still being so afterwards.
        report->dataSets.Q_Relatorio.close();
        report->selectLine(10);
        QString error;
        try {
            // The codes are checked in here, and an unknown one ends the run with an exception.
            // The error text stays empty when the run goes ahead, which decides the branch below.
            report->prepareRun({10, fixtureDay, 0, c.memo});
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        data::Query key(session->DBXConnection);
        // The order of the codes is part of the check, so the rows are read by ROWID instead of in
        // whatever order they come.
        key.setSql({QStringLiteral("SELECT CARACTER FROM VELDA.CLAUSULA_IN WHERE CHAVE = 3 ORDER BY ROWID")});
        key.open();
        QStringList codes;
        for (; !key.eof(); key.next()) codes << key.field(0).asString();
        if (error.isEmpty()) {
            EXPECT_EQ(codes, c.keyThree);
            EXPECT_EQ(report->listaProcedenciaFiltro, QString::fromUtf8(c.destinations));
            EXPECT_TRUE(report->dataSets.Q_Relatorio.isActive());
        } else {
            // A refusal replaces nothing: the list still holds the earlier run's code, although
            // some of the refused memos also had valid ones.
            EXPECT_EQ(codes, QStringList{QStringLiteral("CHN")});
            EXPECT_FALSE(report->dataSets.Q_Relatorio.isActive());
        }
    }
}

// A carcass whose final classification is a destination the search does not offer (DEV, of
// type D) is listed under that code, and a run asked for that code lists it.
TEST(DestinationOfAnyType, ACarcassClassedToItIsListedWhenItsCodeIsAskedFor) {
    r214::testing::TestDatabase database;
    r214::testing::addReportFixture(database);
    // Gives carcass 3 the final classification 4, which the report must list as DEV. The change is
    // committed before the session connects.
    database.exec(QStringLiteral("UPDATE VELDA_PEC.REGISTRO_ABATE SET PROCEDENCIA_CLASSFINAL = 4 WHERE SEQUENCIA_ABATE = 3"));
    database.commit();
    const auto session = r214::testing::connectSession(database, QStringLiteral("1"));
    reports::RastreabilidadeReport report(session->DBXConnection);
    report.selectLine(10);
    report.prepareRun({10, fixtureDay, 0, {QStringLiteral("DEV")}});
    const data::Query& rows = report.dataSets.Q_Relatorio;
    // Exactly one row, or the test stops, since the next lines read row 0.
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.value(0, rows.fieldByName(QStringLiteral("SEQUENCIA_ABATE")).index()).toInt(), 3);
    EXPECT_EQ(rows.value(0, rows.fieldByName(QStringLiteral("HABILITACAO")).index()).toString(), QStringLiteral("DEV"));
    EXPECT_EQ(report.listaProcedenciaFiltro, QStringLiteral("DEV"));
}

// A generated demo day of 500 carcasses, several pages on line 1, read under Brazilian settings.
class RastreabilidadeReportOnADemoDay : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The generated data is one day long and ends on the day the tests ask for, so that every
        // run below finds it.
        embedded::DemoOptions options;
        options.days = 1;
        options.carcassesPerDay = 500;
        options.lastDay = fixtureDay;
        const QString database = folder.filePath(QStringLiteral("demo"));
        embedded::createDemoDatabase(database, options, r214::testing::testRolePassword());
        module.openSession(database, QLatin1String(embedded::demoUser), QLatin1String(embedded::demoPassword),
                           QStringLiteral("1"));
    }
    // Puts back the default locale found when the fixture was built, so that other tests do not
    // run under Brazilian settings.
    void TearDown() override { QLocale::setDefault(previousLocale); }

    // Filled when the fixture is constructed, before SetUp changes the default, so it holds the
    // former locale.
    const QLocale previousLocale;
    // Declared before the module, so the session on the database is gone when the folder is
    // removed.
    QTemporaryDir folder;
    session::TGlobal_Library module;
};

TEST_F(RastreabilidadeReportOnADemoDay, PagesWeightsAndSummaryTotalsAgreeWithTheListing) {
    reports::RastreabilidadeReport report(module.DBXConnection);
    report.selectLine(1);
    report.prepareRun({1, fixtureDay, 0, {}});
    const data::Query& rows = report.dataSets.Q_Relatorio;
    // Without a mode argument prepareRun reads the rows whole, so recordCount is already the day's
    // number and the weights can be summed row by row.
    const int count = rows.recordCount();
    double weight = 0;
    for (int row = 0; row < count; ++row) weight += rows.value(row, rows.fieldByName(QStringLiteral("PESO_CARCACA")).index()).toDouble();

    const std::vector<report::Page> pages = report::generateAllPages(report.ReportRelatorio);
    // Adding 42 before dividing rounds up: 100 rows give 142 / 43 = 3 listing pages, and the
    // summary makes 4.
    EXPECT_EQ(int(pages.size()), (count + 42) / 43 + 1);  // 43 rows a page, then the summary page
    // Thousands must be grouped with points and two decimals follow a comma: 1.234,50 matches and
    // 1234,50 does not.
    const QRegularExpression weightFormat(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    int weights = 0;
    // Stops before the last page, the summary. The weights found are counted as well, because the
    // format check alone would pass if no text lay in the column.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        for (const report::TextItem& text : pages[i].texts)
            if (text.box.left() > 260000 && text.box.top() > 47625 && text.box.top() < 184150) {  // the Peso column
                EXPECT_TRUE(weightFormat.match(text.text).hasMatch()) << text.text.toStdString();
                ++weights;
            }
    EXPECT_EQ(weights, count);
    const QStringList summary = pages.back().textContent();
    // Each of the seven totals, and the species row of a line that slaughters one species only.
    EXPECT_EQ(summary.count(QString::number(count)), 8);
    // The sum is formatted under the default locale, which SetUp made Brazilian, and must stand in
    // the same eight places as the count.
    EXPECT_EQ(summary.count(QLocale().toString(weight, 'f', 2)), 8);
}

// The pages read the carcass rows as they go: the first page is there before the day's rows are
// read, and the pages, their totals and the summary are the same as from rows read whole,
// however often the report is laid out again.
TEST_F(RastreabilidadeReportOnADemoDay, StreamedRowsLayOutTheSamePagesAsRowsReadWhole) {
    reports::RastreabilidadeReport report(module.DBXConnection);
    report.selectLine(1);
    // One fixed printing time for every layout, so that a text showing it cannot differ between
    // the runs compared.
    const QDateTime printed(fixtureDay, QTime(18, 30));
    const auto texts = [](const std::vector<report::Page>& pages) {
        std::vector<QStringList> result;
        for (const report::Page& page : pages) result.push_back(page.textContent());
        return result;
    };

    report.prepareRun({1, fixtureDay, 0, {}});
    const int carcasses = report.dataSets.Q_Relatorio.recordCount();
    // The pages from rows read whole are what both other modes are measured against.
    const std::vector<QStringList> whole = texts(report::generateAllPages(report.ReportRelatorio, printed));
    // There must be enough pages to jump between the last, the second and one in the middle.
    ASSERT_GT(whole.size(), 3u);

    // Kept for the preview, the rows draw each page again when it is looked at.
    for (const reports::CarcassRows mode : {reports::CarcassRows::Streamed, reports::CarcassRows::Browsed}) {
        SCOPED_TRACE(int(mode));
        report.prepareRun({1, fixtureDay, 0, {}}, mode);
        const data::Query& rows = report.dataSets.Q_Relatorio;
        {
            // The document lives in a block of its own, so it is gone before the report is laid
            // out again below.
            report::ReportDocument document(report.ReportRelatorio, printed);
            ASSERT_TRUE(document.ensurePage(1));
            // In these modes recordCount is the number of rows read so far. A page takes 43, so
            // fewer than 50 means that page 1 needed only its own rows and at most a few more.
            EXPECT_LT(rows.recordCount(), 50);
            const QStringList first = document.page(1).textContent();
            // Asking for the last page pulls in the remaining rows. Only now is the document
            // complete and recordCount the full number.
            ASSERT_TRUE(document.ensurePage(int(whole.size())));
            EXPECT_TRUE(document.complete());
            EXPECT_EQ(document.page(1).textContent(), first);  // going back finds the same page
            EXPECT_EQ(rows.recordCount(), carcasses);
            // Visited out of order on purpose, since a page must not depend on the one drawn
            // before it. Page numbers start at 1 and the vector at 0.
            for (const int number : {int(whole.size()), 2, int(whole.size()) / 2})
                EXPECT_TRUE(document.page(number).textContent() == whole[size_t(number - 1)]) << number;
        }
        // Laid out twice in a row: each layout has to start again at the first row and build its
        // totals afresh, or the second would differ.
        EXPECT_EQ(texts(report::generateAllPages(report.ReportRelatorio, printed)), whole);
        EXPECT_EQ(texts(report::generateAllPages(report.ReportRelatorio, printed)), whole);
    }
}
