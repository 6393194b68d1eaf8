/*
 * Checks report generation from rows to finished pages. The page tests build a small listing
 * report afresh, adjust its bands or hooks, generate it and compare texts, lines and bookmarks
 * with figures worked out by hand or with a second run made another way. Pages come all at once,
 * one by one from a generator, or through a document that makes them as they are asked for. Number
 * formatting is checked apart from pages, with the locale passed in, whereas totals printed on a
 * page follow the process-wide default locale. The device test writes real PDF and PNG files and
 * reads the results back.
 */
#include "report/devices.h"
#include "report/display_format.h"
#include "report/page_generator.h"
#include "report/report_document.h"
#include "rows_pipeline.h"
#include "support/build_machine_readers.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <random>
#include <stdexcept>
#include <gtest/gtest.h>
#include <random>

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

// Boxes, margins and paper sizes count in thousandths of a millimetre, so 150 * mm is 150000.
constexpr int mm = 1000;

// PESO is 1.5 times the row number, so the first n rows sum to 0.75 * n * (n + 1): 22.5 for five
// rows, 42 for seven. The totals the tests expect rest on this.
std::vector<QVariantMap> numberedRows(int count) {
    std::vector<QVariantMap> rows;
    for (int i = 1; i <= count; ++i) rows.push_back({{"N", i}, {"PESO", i * 1.5}, {"NOME", QStringLiteral("row %1").arg(i)}});
    return rows;
}

// A small page: 100 mm high, 10 mm margins, a 20 mm header, 10 mm rows and a 10 mm footer, so
// five rows fill a page.
struct ListingReport {
    // The report keeps a plain pointer to this member. Declared first, the pipeline outlives the
    // report, but a copied ListingReport would still point at the pipeline of the one it was
    // copied from.
    RowsPipeline pipeline;
    Report report;

    // With revisitable set, the pipeline can go back to earlier rows, which lets a document draw a
    // page later instead of as it is made.
    explicit ListingReport(int rows, bool revisitable = false) : pipeline(numberedRows(rows), revisitable) {
        report.page = PageSetup{.paperWidth = 150 * mm, .paperHeight = 100 * mm, .landscape = true,
                                .marginTop = 10 * mm, .marginBottom = 10 * mm, .marginLeft = 10 * mm,
                                .marginRight = 10 * mm, .documentName = QStringLiteral("Listagem")};
        report.pipeline = &pipeline;
        report.header.height = 20 * mm;
        report.header.add(Label{.name = "title", .caption = "Listagem", .box = {0, 0, 80 * mm, 6 * mm}});
        report.detail.height = 10 * mm;
        // At x 0 the number lands on the 10 mm left margin, which is where rowNumbers looks for
        // it.
        report.detail.add(DataField{.name = "n", .field = "N", .box = {0, 0, 20 * mm, 5 * mm}});
        report.detail.add(DataField{.name = "peso", .field = "PESO", .box = {30 * mm, 0, 30 * mm, 5 * mm},
                                    .displayFormat = "#,##0.00"});
        // The only line in the report, drawn once per row, so the count of lines on a page equals
        // its count of rows.
        report.detail.add(Line{.name = "rule", .box = {0, 0, 130 * mm, 10 * mm}, .edge = LineEdge::Bottom});
        report.footer.height = 10 * mm;
        report.footer.add(SystemValue{.name = "page", .box = {100 * mm, 0, 20 * mm, 5 * mm}});
        // Sums the same field as the summary's total, but in the footer it shows the sum of the
        // rows reached so far.
        report.footer.add(SumTotal{.name = "running", .field = "PESO", .box = {30 * mm, 0, 30 * mm, 5 * mm},
                                   .displayFormat = "#,##0.00"});
        report.summary.height = 20 * mm;
        // Puts the summary on a fresh page even when the last listing page has room, so each run
        // ends with a page that holds no rows.
        report.summary.newPage = true;
        report.summary.add(Label{.name = "total", .caption = "Total", .box = {0, 0, 20 * mm, 5 * mm}});
        report.summary.add(SumTotal{.name = "grand", .field = "PESO", .box = {30 * mm, 0, 30 * mm, 5 * mm},
                                    .displayFormat = "#,##0.00"});
    }
};

// The numbers printed in the detail rows of a page.
QStringList rowNumbers(const Page& page) {
    QStringList numbers;
    // Elements placed at x 0 in their band share the margin's left edge, so the title and the
    // summary label have to be left out by their captions. Any other text a test puts at that edge
    // would be taken for a row number.
    for (const TextItem& text : page.texts)
        if (text.box.left() == 10 * mm && text.text != u"Listagem" && text.text != u"Total") numbers << text.text;
    return numbers;
}

}  // namespace

TEST(PageFlow, RowsFillPagesAndTheSummaryTakesAPageOfItsOwn) {
    struct Case {
        const char* name;
        int rows;
        std::vector<int> rowsPerPage;  // the last page is the summary's
    };
    // An empty listing still makes two pages, one with header and footer alone and one for the
    // summary. A full page adds no blank one: 5 rows give 5 and 0, while 6 give 5, 1 and 0.
    const Case cases[] = {
        {"no rows", 0, {0, 0}},
        {"one row", 1, {1, 0}},
        {"a page exactly full", 5, {5, 0}},
        {"one more", 6, {5, 1, 0}},
        {"many", 23, {5, 5, 5, 5, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListingReport listing(c.rows);
        const std::vector<Page> pages = generateAllPages(listing.report);
        // Has to stop the test on a mismatch, because the loop indexes rowsPerPage by page.
        ASSERT_EQ(pages.size(), c.rowsPerPage.size());
        // Row number that should open the next page: with 23 rows it goes 1, 6, 11, 16, 21, so a
        // row lost or repeated at a page break shows up.
        int expectedFirst = 1;
        for (size_t i = 0; i < pages.size(); ++i) {
            const QStringList content = pages[i].textContent();
            EXPECT_TRUE(content.contains(QStringLiteral("Listagem"))) << "header on page " << i + 1;
            EXPECT_TRUE(content.contains(QString::number(i + 1))) << "page number on page " << i + 1;
            EXPECT_EQ(int(pages[i].lines.size()), c.rowsPerPage[i]);
            const QStringList numbers = rowNumbers(pages[i]);
            // The summary page and an empty listing have no numbers, and first() must not be
            // called on an empty list.
            if (c.rowsPerPage[i] > 0) {
                EXPECT_EQ(numbers.first(), QString::number(expectedFirst));
            }
            expectedFirst += c.rowsPerPage[i];
        }
        EXPECT_TRUE(pages.back().textContent().contains(QStringLiteral("Total")));
    }
}

TEST(PageFlow, ABandsBookmarkMarksTheFirstPageItIsLaidOutOn) {
    struct Case {
        const char* name;
        int rows;
        std::vector<QStringList> bookmarks;  // by page
    };
    // Eleven rows split 5, 5 and 1, and only the first of those three pages carries the detail's
    // mark. With no rows the detail band is never laid out, so page one has none.
    const Case cases[] = {
        {"no rows: no listing to mark", 0, {{}, {"Resumos"}}},
        {"one page of rows", 5, {{"Listagem"}, {"Resumos"}}},
        {"rows over pages", 11, {{"Listagem"}, {}, {}, {"Resumos"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListingReport listing(c.rows);
        listing.report.detail.bookmark = QStringLiteral("Listagem");
        listing.report.summary.bookmark = QStringLiteral("Resumos");
        std::vector<QStringList> bookmarks;
        for (const Page& page : generateAllPages(listing.report)) bookmarks.push_back(page.bookmarks);
        EXPECT_EQ(bookmarks, c.bookmarks);
    }
}

TEST(PageFlow, SumTotalsRunAcrossPagesAndSumEveryRowInTheSummary) {
    // The bands' totals are formatted without a locale of their own, so the default decides
    // between 22.50 and 22,50. It stays set for the rest of the process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ListingReport listing(7);
    const std::vector<Page> pages = generateAllPages(listing.report);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[0].textContent().contains(QStringLiteral("22.50")));  // 1.5 * (1+..+5)
    EXPECT_TRUE(pages[1].textContent().contains(QStringLiteral("42.00")));  // all seven
    EXPECT_TRUE(pages[2].textContent().contains(QStringLiteral("42.00")));
}

TEST(PageFlow, SystemValuesAndBeforePrintEvents) {
    ListingReport listing(12);
    listing.report.footer.add(SystemValue{.name = "printed", .kind = SystemValueKind::PrintDateTime,
                                          .box = {60 * mm, 0, 30 * mm, 5 * mm}, .displayFormat = "dd/mm/yyyy hh:mm"});
    listing.report.footer.add(Label{.name = "odd", .caption = "ímpar", .box = {0, 0, 20 * mm, 5 * mm}});
    int reportEvents = 0;
    int headerEvents = 0;
    listing.report.beforePrint = [&] { ++reportEvents; };
    // Runs once for each page, the summary's included. It changes a footer element, which works
    // only because the header's hook runs before the same page's footer is laid out.
    listing.report.header.beforePrint = [&] {
        ++headerEvents;
        // Found by the name given when the label was added, so the two strings must stay the same.
        // Pages 1 and 3 show it, 2 and 4 do not.
        listing.report.element<Label>(QStringLiteral("odd")).visible = headerEvents % 2 == 1;
    };
    // The moment of printing is passed in, so the expected text is fixed. In the mask, mm is the
    // month after dd and the minutes after hh: 12 and then 05. Twelve rows make pages of 5, 5 and
    // 2, plus the summary.
    const std::vector<Page> pages = generateAllPages(listing.report, QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(reportEvents, 1);
    EXPECT_EQ(headerEvents, 4);
    for (const Page& page : pages) {
        EXPECT_TRUE(page.textContent().contains(QStringLiteral("15/12/2026 09:05")));
        EXPECT_EQ(page.textContent().contains(QStringLiteral("ímpar")), page.number % 2 == 1) << page.number;
    }
}

// A summary whose data failed once must not print empty when the viewer asks again.
TEST(PageFlow, AFailedGenerationFailsAgainInsteadOfGoingOnWithoutWhatFailed) {
    ListingReport listing(3);
    int attempts = 0;
    // Throws on the first call only. If the generator ran the hook again, the second attempt would
    // succeed, so a second exception together with a count of one shows that the failure was
    // remembered.
    listing.report.summary.beforePrint = [&] {
        if (++attempts == 1) throw std::runtime_error("summary rows failed");
    };
    PageGenerator generator(listing.report);
    Page page;
    // Three rows fit on page one, so the failure comes with the second page, the summary's.
    EXPECT_TRUE(generator.next(page));
    EXPECT_THROW(generator.next(page), std::runtime_error);
    EXPECT_THROW(generator.next(page), std::runtime_error);
    EXPECT_EQ(attempts, 1);
    // A failed run must not count as finished, or a caller would take the pages made so far for
    // the whole report.
    EXPECT_FALSE(generator.finished());
}

TEST(PageFlow, PagesAreMadeOnDemand) {
    ListingReport listing(100000);
    ReportDocument document(listing.report);
    ASSERT_TRUE(document.ensurePage(1));
    EXPECT_EQ(document.generatedCount(), 1);
    // Page one holds five rows, so making it may move the pipeline five times at most, however
    // many rows follow.
    EXPECT_LE(listing.pipeline.moves(), 5);
    EXPECT_FALSE(document.complete());
    // Pages are numbered from 1, so asking for page 0 is refused.
    EXPECT_FALSE(ReportDocument(listing.report).ensurePage(0));
}

// Where the pipeline can go back to a page's rows, a page is only measured when made and drawn
// when asked for, in any order and as often as asked: each is the page drawn as it is made, with
// its page number, its running total and the summary on a page of its own.
TEST(PageFlow, PagesDrawnWhenAskedForAreThosePagesDrawnAsTheyAreMade) {
    // 57 rows make eleven full pages, one of two rows and the summary's, 13 in all. This pipeline
    // cannot go back, so its pages serve as the reference.
    ListingReport drawnAsMade(57);
    ReportDocument expected(drawnAsMade.report);
    ListingReport drawnLater(57, true);
    ReportDocument document(drawnLater.report);
    ASSERT_TRUE(document.ensurePage(2));
    EXPECT_FALSE(document.complete());
    // Asking for far more pages than exist makes all there are; the result is not checked, as page
    // 1000 is never reached.
    document.ensurePage(1000);
    expected.ensurePage(1000);
    ASSERT_EQ(document.generatedCount(), expected.generatedCount());
    ASSERT_GT(document.generatedCount(), 4);
    const int last = document.generatedCount();
    // Starts at the end, jumps back and asks for page 3 twice running, so a page that leaned on
    // the one drawn before it would come out different.
    for (const int number : {last, 1, last - 1, 3, 3, 2, last}) {
        SCOPED_TRACE(number);
        const Page page = document.page(number);
        const Page made = expected.page(number);
        EXPECT_EQ(page.number, made.number);
        EXPECT_EQ(page.texts, made.texts);
        EXPECT_EQ(page.lines, made.lines);
        EXPECT_EQ(page.rects, made.rects);
        EXPECT_EQ(page.bookmarks, made.bookmarks);
        // Each page points to its fonts, so the fonts themselves are compared and not the
        // pointers.
        EXPECT_EQ(*page.fonts, *made.fonts);
    }
    // Drawing a page again leaves the document where it stood: one more made is the next one.
    ListingReport again(57, true);
    ReportDocument partly(again.report);
    ASSERT_TRUE(partly.ensurePage(2));
    // Drawn only for its side effect of sending the pipeline back to row 1. Page 3 must still open
    // with row 11 and carry a running total of 180.00, 1.5 times the sum of 1 to 15.
    partly.page(1);
    ASSERT_TRUE(partly.ensurePage(3));
    EXPECT_EQ(partly.page(3).texts, expected.page(3).texts);
}

// However figures are written, they read as the locale's own writer has them: in the plant's
// locale and others that group in threes, and in those that group or write digits otherwise.
TEST(DisplayFormat, FiguresReadAsTheLocaleWritesThem) {
    const QLocale locales[] = {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale::c(),
                               QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Switzerland),
                               QLocale(QLocale::Hindi, QLocale::India), QLocale(QLocale::Spanish, QLocale::Spain),
                               QLocale(QLocale::Arabic, QLocale::Egypt)};
    // Picked for ties, carries, negative zero and sizes near the limit of a double's precision.
    // 2.675 is stored slightly below its written value, yet times 100 it gives 267.5 and so rounds
    // to 2.68.
    std::vector<double> values{0, -0.0, 0.005, -0.005, 0.015, 2.675, 999.995, -999.995, 1000, 1e12 + 0.5, -123456.785,
                               99999999999999.0, 9999999999999.99, 1e15, -2.5e17, 0.0001};
    std::mt19937_64 random(214);
    std::uniform_real_distribution<double> weights(-2e6, 2e6);
    // Three decimals make ties common under the two-decimal masks. The fixed seed repeats the same
    // values on every run with the same standard library.
    for (int i = 0; i < 300; ++i) values.push_back(std::round(weights(random) * 1000) / 1000);
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        for (const char* format : {"0", "0.0", "0.00", "#,##0.00", "#,##0", "#,##0.000"}) {
            const QString mask = QString::fromLatin1(format);
            const qsizetype point = mask.indexOf(u'.');
            // Counts the characters after the point: in #,##0.00 the point is at 5 of 8, which
            // gives 2. A mask without a point has no decimals.
            const int decimals = point < 0 ? 0 : int(mask.size() - point - 1);
            QLocale writer = locale;
            // A comma in the mask asks for grouping, and without one separators are left out, so
            // 1000 under 0 stays 1000. The options are set on a copy because the locale itself is
            // const.
            writer.setNumberOptions(mask.contains(u',') ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
            for (const double value : values) {
                const double scale = std::pow(10.0, decimals);
                double rounded = std::round(value * scale) / scale;
                // Negative zero compares equal to 0, so this replaces it with a plain zero: -0.005
                // under 0.0 must read 0.0, without a minus sign.
                if (rounded == 0) rounded = 0;
                EXPECT_EQ(formatNumber(value, mask, locale), writer.toString(rounded, 'f', decimals))
                    << format << " " << value;
            }
        }
    }
}

TEST(DisplayFormat, NumbersAndDatesFollowTheLocale) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QLocale usa(QLocale::English, QLocale::UnitedStates);
    struct Case {
        double value;
        const char* format;
        const char* brazilian;
        const char* american;
    };
    // 2.005 is stored just below the tie, and printing it directly to two decimals would give
    // 2.00; scaled by 100 it becomes 200.5 and rounds to 2.01. -0.001 rounds to zero and loses its
    // sign.
    const Case cases[] = {
        {1234567.891, "#,##0.00", "1.234.567,89", "1,234,567.89"},
        {0, "#,##0.00", "0,00", "0.00"},
        {-0.001, "#,##0.00", "0,00", "0.00"},
        {2.005, "#,##0.00", "2,01", "2.01"},
        {1000, "0", "1000", "1000"},
        {-1500.5, "#,##0.00", "-1.500,50", "-1,500.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.format), brazil), QString::fromUtf8(c.brazilian));
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.format), usa), QString::fromUtf8(c.american));
    }
    const QDateTime moment(QDate(2026, 3, 4), QTime(17, 8));
    EXPECT_EQ(formatDateTime(moment, QStringLiteral("dd/mm/yyyy hh:mm")), QStringLiteral("04/03/2026 17:08"));
    // A date that arrives as text is read as a date and then written by the mask.
    EXPECT_EQ(formatValue(QStringLiteral("2026-12-15 00:00:00"), QStringLiteral("dd/mm/yyyy")), QStringLiteral("15/12/2026"));
    EXPECT_EQ(formatValue(qint64(42), QString(), brazil), QStringLiteral("42"));
    // A missing value prints as nothing, even under a number mask, and not as 0,00.
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("#,##0.00"), brazil), QString());
}

TEST(Devices, EveryDeviceGetsTheSamePagesAndThePdfIsA4LandscapeWithEmbeddedFonts) {
    // The checks below depend on the outside programs pdfinfo and pdffonts, so this comes before
    // any other work.
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    QTemporaryDir folder;
    ListingReport listing(23);
    listing.report.page = PageSetup{};  // A4 landscape as the R214 template has it
    // The same report is run three times, for the PDF, the images and the document. Equal page
    // counts show that each run starts again from the first row.
    const int pdfPages = writePdf(listing.report, folder.filePath(QStringLiteral("report.pdf")));
    const int pngPages = writePngPages(listing.report, folder.path(), 30);
    ReportDocument document(listing.report);
    document.ensurePage(1000);
    EXPECT_EQ(pdfPages, pngPages);
    EXPECT_EQ(pdfPages, document.generatedCount());
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("page-*.png")}).size(), pngPages);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {folder.filePath(QStringLiteral("report.pdf"))});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo pads its labels to a fixed column, so the run of spaces is part of the text to
    // match.
    EXPECT_TRUE(infoText.contains(QStringLiteral("Pages:           %1").arg(pdfPages))) << infoText.toStdString();
    // A4 on its side, 297 by 210 mm, comes to 842 by 595 points at 72 to the inch.
    EXPECT_TRUE(infoText.contains(QStringLiteral("842 x 595 pts (A4)"))) << infoText.toStdString();
    // Replacing the page setup also dropped the name Listagem, so the title is the default one.
    EXPECT_TRUE(infoText.contains(QStringLiteral("Title:           Report"))) << infoText.toStdString();

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {folder.filePath(QStringLiteral("report.pdf"))});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    // Drops the two heading lines pdffonts prints, leaving one line per font.
    const QStringList fontLines = QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty());
    for (const QString& line : fontLines) {
        // An embedded subset has a tag before its font name, so the name is searched for within
        // the line.
        EXPECT_TRUE(line.contains(QStringLiteral("LiberationSans"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();  // embedded
    }
}

TEST(PageFlow, TheNoDataBandStandsInForMissingRowsAndAFieldCanReadItsOwnPipeline) {
    for (const int rows : {0, 3, 12}) {
        SCOPED_TRACE(rows);
        ListingReport listing(rows);
        // The header field keeps this pipeline's address, so it must live until the pages are
        // generated.
        RowsPipeline run({{{"LINHA", QStringLiteral("Linha 1")}}});
        // Reads its single row here while the detail band walks the listing's own rows, so the
        // text must appear on every page, the summary's too.
        listing.report.header.add(DataField{.name = "line", .field = "LINHA", .box = {0, 7 * mm, 80 * mm, 5 * mm}, .pipeline = &run});
        listing.report.noData.height = 10 * mm;
        listing.report.noData.add(Label{.name = "none", .caption = "Nada", .box = {0, 0, 80 * mm, 5 * mm}});
        const std::vector<Page> pages = generateAllPages(listing.report);
        for (const Page& page : pages) {
            EXPECT_TRUE(page.textContent().contains(QStringLiteral("Linha 1"))) << "page " << page.number;
            // The band takes the place of the rows on page one only; the summary page of an empty
            // listing must not repeat it.
            EXPECT_EQ(page.textContent().contains(QStringLiteral("Nada")), rows == 0 && page.number == 1) << "page " << page.number;
        }
    }
}
