#include "data/error.h"
#include "report/devices.h"
#include "report/fonts.h"
#include "report/page_generator.h"
#include "rows_pipeline.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

constexpr int mm = 1000;
constexpr double pointsPerMicrometre = 72.0 / 25400.0;

struct ToolResult {
    int exitCode;
    QString output;
};

ToolResult runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {-1, QStringLiteral("%1 did not finish").arg(program)};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

std::vector<QVariantMap> weighedRows(int count) {
    std::vector<QVariantMap> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"SEQ", i}, {"NOME", QStringLiteral("Carcaça %1").arg(i)}, {"PESO", 200 + i * 1.25}});
    return rows;
}

// A4 landscape, a header with a picture and labels in several fonts, 5 mm rows with rules.
struct WeighedListing {
    RowsPipeline pipeline;
    Report report;

    explicit WeighedListing(int rows) : pipeline(weighedRows(rows)) {
        report.page.documentName = QStringLiteral("Pesagem de Carcaças");
        report.pipeline = &pipeline;
        QImage logo(120, 40, QImage::Format_ARGB32);
        logo.fill(QColor(200, 30, 30, 180));
        report.header.height = 30 * mm;
        report.header.add(Image{.name = "logo", .box = {0, 0, 40 * mm, 15 * mm}, .picture = logo});
        report.header.add(Label{.name = "title", .caption = "Łódź → ½", .box = {100 * mm, 0, 80 * mm, 8 * mm},
                                .font = {.pointSize = 14, .bold = true}, .alignment = Qt::AlignRight});
        report.header.add(Label{.name = "check", .caption = "Conferido ✓", .box = {100 * mm, 10 * mm, 80 * mm, 5 * mm},
                                .font = {.pointSize = 8, .italic = true}, .autoSize = true});
        report.header.add(Shape{.name = "strip", .box = {0, 20 * mm, 284 * mm, 6 * mm}, .fill = QColor(0xF0, 0xF0, 0xF0),
                                .outline = QColor(Qt::black)});
        report.detail.height = 5 * mm;
        report.detail.add(DataField{.name = "seq", .field = "SEQ", .box = {0, 0, 15 * mm, 4 * mm},
                                    .font = {.pointSize = 7}, .alignment = Qt::AlignRight});
        report.detail.add(DataField{.name = "nome", .field = "NOME", .box = {20 * mm, 0, 60 * mm, 4 * mm},
                                    .font = {.family = "Verdana", .pointSize = 7}});
        report.detail.add(DataField{.name = "peso", .field = "PESO", .box = {200 * mm, 0, 40 * mm, 4 * mm},
                                    .font = {.pointSize = 7}, .alignment = Qt::AlignRight, .displayFormat = "#,##0.00"});
        for (int x : {0, 18, 85, 245})
            report.detail.add(Line{.name = "rule", .box = {x * mm, 0, 0, 5 * mm}, .edge = LineEdge::Left});
        report.footer.height = 8 * mm;
        report.footer.add(SystemValue{.name = "page", .box = {260 * mm, 0, 20 * mm, 5 * mm}, .alignment = Qt::AlignRight});
    }
};

// Writes the listing's PDF into the folder and returns its path.
QString writeListing(WeighedListing& listing, const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("listing.pdf"));
    writePdf(listing.report, path);
    return path;
}

// A device that accepts a number of bytes and then fails, as a full disk does.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        if (m_written + length > m_capacity) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_written += length;
        return length;
    }

private:
    qint64 m_capacity;
    qint64 m_written = 0;
};

}  // namespace

TEST(PdfDevice, DocumentPassesQpdfAndEmbedsEveryFontAsASubsetWithAUnicodeMap) {
    QTemporaryDir folder;
    WeighedListing listing(150);
    const QString path = writeListing(listing, folder);

    const ToolResult check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_TRUE(check.output.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.output.toStdString();

    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.output.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QStringLiteral("Title:           Pesagem de Carcaças"))) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QStringLiteral("Pages:           %1").arg(generateAllPages(listing.report).size())))
        << info.output.toStdString();

    const ToolResult fonts = runTool(QStringLiteral("pdffonts"), {path});
    const QStringList lines = fonts.output.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QStringList families;
    for (const QString& line : lines) {
        // name, type, encoding, then embedded, subset, unicode map
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ +CID TrueType +Identity-H +yes yes yes"))))
            << line.toStdString();
        families << line.section(u'+', 1).section(u' ', 0, 0);
    }
    families.sort();
    // Verdana is drawn with DejaVu Sans; the check mark that Liberation Sans lacks falls back
    // to DejaVu Sans as well.
    EXPECT_EQ(families, (QStringList{"DejaVuSans", "DejaVuSans-Oblique", "LiberationSans", "LiberationSans-Bold",
                                     "LiberationSans-Italic"}));
}

TEST(PdfDevice, TextReadsBackAsTheWordsOfThePagesIncludingLettersTheFontLacks) {
    QTemporaryDir folder;
    WeighedListing listing(60);
    const QString path = writeListing(listing, folder);
    QStringList expected;
    for (const Page& page : generateAllPages(listing.report))
        for (const QString& text : page.textContent()) expected << text.split(u' ');
    const ToolResult text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QStringList words = text.output.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_TRUE(words.contains(QStringLiteral("Łódź")));
    EXPECT_TRUE(words.contains(QStringLiteral("→")));
    EXPECT_TRUE(words.contains(QStringLiteral("½")));
    EXPECT_TRUE(words.contains(QStringLiteral("✓")));
    words.sort();
    expected.sort();
    EXPECT_EQ(words, expected);
}

// pdftotext's word boxes end where the font's widths say the last glyph ends: the text's right
// edge as any reader of the file computes it.
TEST(PdfDevice, RightAlignedTextEndsAtItsBoxEdgeAndMeasuredTextFitsItsBox) {
    struct Case {
        const char* meaning;
        FontSpec font;
        QString text;
        Qt::Alignment alignment;
        bool autoSize;
    };
    const Case cases[] = {
        {"a 7 pt weight", {.pointSize = 7}, "2.554.522,40", Qt::AlignRight, false},
        {"a 14 pt bold title", {.pointSize = 14, .bold = true}, "Características", Qt::AlignRight, false},
        {"an 8 pt italic text sized to its box", {.pointSize = 8, .italic = true}, "Inspeção Federal", Qt::AlignRight, true},
        {"a Verdana text sized to its box", {.family = "Verdana", .pointSize = 9}, "Wagyu", Qt::AlignLeft, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        QTemporaryDir folder;
        Report report;
        const Box box{150 * mm, 20 * mm, 60 * mm, 6 * mm};
        report.header.height = 40 * mm;
        report.header.add(Label{.name = "probe", .caption = c.text, .box = box, .font = c.font, .alignment = c.alignment,
                                .autoSize = c.autoSize});
        const QString path = folder.filePath(QStringLiteral("probe.pdf"));
        writePdf(report, path);
        const ToolResult boxes = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
        std::vector<std::pair<double, double>> spans;
        for (auto match = word.globalMatch(boxes.output); match.hasNext();) {
            const auto found = match.next();
            spans.push_back({found.captured(1).toDouble(), found.captured(2).toDouble()});
        }
        ASSERT_FALSE(spans.empty()) << boxes.output.toStdString();
        const double left = spans.front().first / pointsPerMicrometre;
        const double right = spans.back().second / pointsPerMicrometre;
        const int origin = report.page.marginLeft + box.left;
        if (c.alignment & Qt::AlignRight) {
            EXPECT_NEAR(right, origin + box.width, 50);
        }
        if (c.autoSize) {
            const int measured = textWidth(c.font, c.text);
            const int boxLeft = c.alignment & Qt::AlignRight ? origin + box.width - measured : origin;
            EXPECT_GE(left, boxLeft - 1);
            EXPECT_LE(right, boxLeft + measured + 1);
        }
    }
}

TEST(PdfDevice, APictureOnEveryPageIsStoredOnce) {
    QTemporaryDir folder;
    WeighedListing listing(150);
    const QString path = writeListing(listing, folder);
    const ToolResult images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    // page num type width height color comp bpc enc interp object ID ...
    QSet<QString> objects;
    int drawn = 0;
    for (const QString& line : images.output.split(u'\n', Qt::SkipEmptyParts).mid(2)) {
        const QStringList columns = line.simplified().split(u' ');
        if (columns.value(2) != u"image") continue;
        ++drawn;
        objects << columns.value(10);
    }
    EXPECT_EQ(drawn, int(generateAllPages(listing.report).size()));
    EXPECT_EQ(objects.size(), 1);
}

TEST(PdfDevice, AFailedWriteIsAnErrorAndLeavesNoFileBehind) {
    WeighedListing listing(150);
    FailingDevice full(20000);
    try {
        writePdf(listing.report, full);
        FAIL() << "a failed write must be an error";
    } catch (const r214::data::Error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("No space left on device"))) << error.what();
    }

    QTemporaryDir folder;
    const QString missingFolder = folder.filePath(QStringLiteral("missing/listing.pdf"));
    EXPECT_THROW(writePdf(listing.report, missingFolder), r214::data::Error);
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}
