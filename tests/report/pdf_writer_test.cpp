/*
 * Writes reports as PDF files and examines them with independent readers: qpdf for structure, and
 * pdfinfo, pdffonts, pdftotext and pdfimages for what a user of the file would get. Most tests
 * share one listing, whose picture, fonts and texts are chosen so that the expected counts and
 * names can be derived from it. Pages laid out directly by generateAllPages supply the expected
 * page counts and words. PdfObjects turns qpdf's JSON into lookups by object reference, and
 * FailingDevice stands in for a full disk.
 */
#include "data/error.h"
#include "report/devices.h"
#include "report/fonts.h"
#include "report/page_generator.h"
#include "report/pdf/srgb_profile.h"
#include "rows_pipeline.h"
#include "support/build_machine_readers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

constexpr int mm = 1000;
// An inch is 25400 micrometres or 72 points, so 1 mm is about 2.83 points. Dividing a reader's
// points by this gives the report's unit.
constexpr double pointsPerMicrometre = 72.0 / 25400.0;

// An exitCode of -1 means the tool did not start or did not finish in time; output then holds a
// message and not the tool's text.
struct ToolResult {
    int exitCode;
    QString output;
};

ToolResult runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {-1, QStringLiteral("%1 did not finish").arg(program)};
    // Standard output comes first, so callers that skip a table's heading lines can count from the
    // start, while error text is still there for failure messages.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

std::vector<QVariantMap> weighedRows(int count) {
    std::vector<QVariantMap> rows;
    // Weights rise by 1.25 a row, from 201.25 in row 1 to 387.50 in row 150, so the rows have
    // different texts.
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"SEQ", i}, {"NOME", QStringLiteral("Carcaça %1").arg(i)}, {"PESO", 200 + i * 1.25}});
    return rows;
}

// A4 landscape, a header with a picture and labels in several fonts, 5 mm rows with rules.
struct WeighedListing {
    // The report keeps a pointer to this member, so a listing is built in place and passed by
    // reference, never copied.
    RowsPipeline pipeline;
    Report report;

    explicit WeighedListing(int rows) : pipeline(weighedRows(rows)) {
        report.page.documentName = QStringLiteral("Pesagem de Carcaças");
        report.pipeline = &pipeline;
        // The partly transparent fill (alpha 180) makes the PDF store a second image for the
        // transparency, which the archive test counts.
        QImage logo(120, 40, QImage::Format_ARGB32);
        logo.fill(QColor(200, 30, 30, 180));
        report.header.height = 30 * mm;
        report.header.add(Image{.name = "logo", .box = {0, 0, 40 * mm, 15 * mm}, .picture = logo});
        // The title mixes letters and signs beyond Latin-1 with ½, in bold; the next label adds a
        // check mark in italic. Together they decide which faces must be embedded.
        report.header.add(Label{.name = "title", .caption = "Łódź → ½", .box = {100 * mm, 0, 80 * mm, 8 * mm},
                                .font = {.pointSize = 14, .bold = true}, .alignment = Qt::AlignRight});
        report.header.add(Label{.name = "check", .caption = "Conferido ✓", .box = {100 * mm, 10 * mm, 80 * mm, 5 * mm},
                                .font = {.pointSize = 8, .italic = true}, .autoSize = true});
        report.header.add(Shape{.name = "strip", .box = {0, 20 * mm, 284 * mm, 6 * mm}, .fill = QColor(0xF0, 0xF0, 0xF0),
                                .outline = QColor(Qt::black)});
        report.detail.height = 5 * mm;
        report.detail.add(DataField{.name = "seq", .field = "SEQ", .box = {0, 0, 15 * mm, 4 * mm},
                                    .font = {.pointSize = 7}, .alignment = Qt::AlignRight});
        // Verdana is asked for by name to exercise font substitution; the other fields use the
        // default family.
        report.detail.add(DataField{.name = "nome", .field = "NOME", .box = {20 * mm, 0, 60 * mm, 4 * mm},
                                    .font = {.family = "Verdana", .pointSize = 7}});
        report.detail.add(DataField{.name = "peso", .field = "PESO", .box = {200 * mm, 0, 40 * mm, 4 * mm},
                                    .font = {.pointSize = 7}, .alignment = Qt::AlignRight, .displayFormat = "#,##0.00"});
        // The boxes have no width, so each rule stands exactly at x, and its 5 mm height equals
        // the row's, which joins the rules of neighbouring rows.
        for (int x : {0, 18, 85, 245})
            report.detail.add(Line{.name = "rule", .box = {x * mm, 0, 0, 5 * mm}, .edge = LineEdge::Left});
        report.footer.height = 8 * mm;
        report.footer.add(SystemValue{.name = "page", .box = {260 * mm, 0, 20 * mm, 5 * mm}, .alignment = Qt::AlignRight});
    }
};

// Writes the listing's PDF into the folder and returns its path.
QString writeListing(WeighedListing& listing, const QTemporaryDir& folder) {
    // The folder deletes itself with its contents when destroyed, so the path is good only while
    // the caller's QTemporaryDir lives.
    const QString path = folder.filePath(QStringLiteral("listing.pdf"));
    writePdf(listing.report, path);
    return path;
}

// A PDF's objects as qpdf reads them (its JSON), streams decoded: what any reader of the file
// finds, not what the writer meant to write.
class PdfObjects {
public:
    explicit PdfObjects(const QString& path) {
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
                                            QStringLiteral("--json-stream-data=inline"), path});
        qpdf.waitForFinished(60000);
        // In this JSON format "qpdf" is an array of two: a header, then the map of objects. If
        // qpdf gives no output the map stays empty, and lookups return empty values that the
        // tests' expectations then reject.
        const QJsonArray parts = QJsonDocument::fromJson(qpdf.readAllStandardOutput())[QStringLiteral("qpdf")].toArray();
        m_objects = parts.at(1).toObject();
    }

    QJsonObject trailer() const { return m_objects[QStringLiteral("trailer")][QStringLiteral("value")].toObject(); }
    // A dictionary, or a stream's dictionary, by reference ("12 0 R").
    QJsonObject dictionary(const QJsonValue& reference) const {
        // The reference "12 0 R" is looked up as "obj:12 0 R". A stream keeps its dictionary under
        // "stream" and "dict", any other object keeps its content under "value"; one that is not a
        // dictionary gives an empty object.
        const QJsonObject object = m_objects[QStringLiteral("obj:") + reference.toString()].toObject();
        return object.contains(QStringLiteral("stream")) ? object[QStringLiteral("stream")][QStringLiteral("dict")].toObject()
                                                         : object[QStringLiteral("value")].toObject();
    }
    QByteArray streamData(const QJsonValue& reference) const {
        const QJsonValue data = m_objects[QStringLiteral("obj:") + reference.toString()][QStringLiteral("stream")][QStringLiteral("data")];
        // JSON cannot carry raw bytes, so qpdf writes stream data in base64.
        return QByteArray::fromBase64(data.toString().toLatin1());
    }
    QJsonObject catalog() const { return dictionary(trailer()[QStringLiteral("/Root")]); }
    QJsonObject info() const { return dictionary(trailer()[QStringLiteral("/Info")]); }
    // Every object, dictionaries and streams alike, with its reference.
    std::vector<std::pair<QString, QJsonObject>> all() const {
        std::vector<std::pair<QString, QJsonObject>> objects;
        // The map also holds the trailer, which has no "obj:" prefix and is skipped. Dropping
        // those four characters leaves the reference that dictionary() expects.
        for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
            if (it.key().startsWith(u"obj:")) objects.push_back({it.key().mid(4), dictionary(it.key().mid(4))});
        return objects;
    }

private:
    QJsonObject m_objects;
};

// A text string as qpdf gives it ("u:Pesagem"), as text.
QString text(const QJsonValue& value) { return value.toString().mid(2); }

// The text of an XMP property: a simple value or the one item of a list.
QString xmpProperty(const QByteArray& xmp, const QString& name) {
    // The optional group steps over a list, so both <pdf:Producer>X< and
    // <dc:title><rdf:Alt><rdf:li xml:lang="x-default">X< give X. The value keeps its XML escapes,
    // and a missing property gives an empty string.
    const QRegularExpression property(QStringLiteral("<%1>(?:<rdf:\\w+><rdf:li[^>]*>)?([^<]*)<").arg(name));
    return property.match(QString::fromUtf8(xmp)).captured(1);
}

// A device that accepts a number of bytes and then fails, as a full disk does.
class FailingDevice : public QIODevice {
public:
    // The device opens itself, so it can be handed to the writer straight away.
    explicit FailingDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        // A block that would pass the capacity is refused whole: with 19900 of 20000 bytes used, a
        // block of 200 fails and the count stays at 19900. The error string set here is what the
        // caller can report.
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
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    QTemporaryDir folder;
    WeighedListing listing(150);
    const QString path = writeListing(listing, folder);

    // Exit code 0 means qpdf found neither errors nor warnings; it uses other codes for both.
    const ToolResult check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_TRUE(check.output.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.output.toStdString();

    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.output.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QStringLiteral("Title:           Pesagem de Carcaças"))) << info.output.toStdString();
    // The expected count comes from laying out the same report again, so the check holds if the
    // listing's size or bands change.
    EXPECT_TRUE(info.output.contains(QStringLiteral("Pages:           %1").arg(generateAllPages(listing.report).size())))
        << info.output.toStdString();

    const ToolResult fonts = runTool(QStringLiteral("pdffonts"), {path});
    // The first two lines are the column names and a row of dashes.
    const QStringList lines = fonts.output.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QStringList families;
    for (const QString& line : lines) {
        // name, type, encoding, then embedded, subset, unicode map
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ +CID TrueType +Identity-H +yes yes yes"))))
            << line.toStdString();
        // Takes the name between the subset tag and the first space: "ABCDEF+LiberationSans-Bold
        // CID TrueType" gives "LiberationSans-Bold".
        families << line.section(u'+', 1).section(u' ', 0, 0);
    }
    // Sorting removes any dependence on the order in which fonts were written. As the whole list
    // is compared, a face embedded twice fails as well as a missing one, although the regular face
    // is used at more than one size.
    families.sort();
    // Verdana is drawn with DejaVu Sans; the check mark that Liberation Sans lacks falls back
    // to DejaVu Sans as well.
    EXPECT_EQ(families, (QStringList{"DejaVuSans", "DejaVuSans-Oblique", "LiberationSans", "LiberationSans-Bold",
                                     "LiberationSans-Italic"}));
}

TEST(PdfDevice, TextReadsBackAsTheWordsOfThePagesIncludingLettersTheFontLacks) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    QTemporaryDir folder;
    WeighedListing listing(60);
    const QString path = writeListing(listing, folder);
    // Captions and fields are split at spaces, because pdftotext gives back words and not the
    // items they came from.
    QStringList expected;
    for (const Page& page : generateAllPages(listing.report))
        for (const QString& text : page.textContent()) expected << text.split(u' ');
    const ToolResult text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // White space here includes the line breaks and the form feeds that pdftotext puts between
    // pages.
    QStringList words = text.output.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_TRUE(words.contains(QStringLiteral("Łódź")));
    EXPECT_TRUE(words.contains(QStringLiteral("→")));
    EXPECT_TRUE(words.contains(QStringLiteral("½")));
    EXPECT_TRUE(words.contains(QStringLiteral("✓")));
    // The reader chooses its own reading order, so both lists are sorted. Repeated words stay in
    // them, so a word lost or drawn twice on a single page still makes the lists differ.
    words.sort();
    expected.sort();
    EXPECT_EQ(words, expected);
}

// pdftotext's word boxes end where the font's widths say the last glyph ends: the text's right
// edge as any reader of the file computes it.
TEST(PdfDevice, RightAlignedTextEndsAtItsBoxEdgeAndMeasuredTextFitsItsBox) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    struct Case {
        const char* meaning;
        FontSpec font;
        QString text;
        Qt::Alignment alignment;
        bool autoSize;
    };
    // The last column says whether the label shrinks to its text. The cases vary size, weight,
    // slant and family, since each face has widths of its own and Verdana is drawn with a
    // substitute.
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
        // The caption is the only item in the report, so every word the reader finds belongs to
        // it.
        const Box box{150 * mm, 20 * mm, 60 * mm, 6 * mm};
        report.header.height = 40 * mm;
        report.header.add(Label{.name = "probe", .caption = c.text, .box = box, .font = c.font, .alignment = c.alignment,
                                .autoSize = c.autoSize});
        const QString path = folder.filePath(QStringLiteral("probe.pdf"));
        writePdf(report, path);
        const ToolResult boxes = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        // Captures the horizontal ends of each word, in points, and passes over the vertical ones.
        const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
        std::vector<std::pair<double, double>> spans;
        for (auto match = word.globalMatch(boxes.output); match.hasNext();) {
            const auto found = match.next();
            spans.push_back({found.captured(1).toDouble(), found.captured(2).toDouble()});
        }
        ASSERT_FALSE(spans.empty()) << boxes.output.toStdString();
        // A caption with a space comes back as several words: "Inspeção Federal" gives two, so the
        // text runs from the left of the first to the right of the last.
        const double left = spans.front().first / pointsPerMicrometre;
        const double right = spans.back().second / pointsPerMicrometre;
        // Box coordinates count from the margin, the reader's from the edge of the paper.
        const int origin = report.page.marginLeft + box.left;
        if (c.alignment & Qt::AlignRight) {
            // The tolerance is 0.05 mm, about 0.14 point.
            EXPECT_NEAR(right, origin + box.width, 50);
        }
        if (c.autoSize) {
            const int measured = textWidth(c.font, c.text);
            // A right-aligned label that shrinks keeps its right edge and moves its left one: a
            // text measuring 22000 in this 60000 wide box starts at origin + 38000. The text must
            // then lie inside the measured width, with 1 micrometre for rounding, which ties
            // textWidth to the widths stored in the file.
            const int boxLeft = c.alignment & Qt::AlignRight ? origin + box.width - measured : origin;
            EXPECT_GE(left, boxLeft - 1);
            EXPECT_LE(right, boxLeft + measured + 1);
        }
    }
}

TEST(PdfDevice, APictureOnEveryPageIsStoredOnce) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    QTemporaryDir folder;
    WeighedListing listing(150);
    const QString path = writeListing(listing, folder);
    const ToolResult images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    // page num type width height color comp bpc enc interp object ID ...
    QSet<QString> objects;
    int drawn = 0;
    // After the two heading lines, there is one line for each use of an image on a page. Column 2
    // is the type and column 10 the object number; the picture's transparency is listed under
    // another type and left out.
    for (const QString& line : images.output.split(u'\n', Qt::SkipEmptyParts).mid(2)) {
        const QStringList columns = line.simplified().split(u' ');
        if (columns.value(2) != u"image") continue;
        ++drawn;
        objects << columns.value(10);
    }
    EXPECT_EQ(drawn, int(generateAllPages(listing.report).size()));
    // Many uses but one object number: the pages refer to the same stored picture.
    EXPECT_EQ(objects.size(), 1);
}

TEST(PdfDevice, AFailedWriteIsAnErrorAndLeavesNoFileBehind) {
    WeighedListing listing(150);
    // The capacity is less than this listing's PDF needs, so the failure comes after part of the
    // file has been accepted.
    FailingDevice full(20000);
    try {
        writePdf(listing.report, full);
        FAIL() << "a failed write must be an error";
    } catch (const r214::data::Error& error) {
        // The device's own reason must reach the user through the exception, not just the fact
        // that writing failed.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("No space left on device"))) << error.what();
    }

    QTemporaryDir folder;
    // The parent folder does not exist, so the file cannot be created. The listing of the
    // temporary folder then shows that neither the target, nor its folder, nor a partial file was
    // left.
    const QString missingFolder = folder.filePath(QStringLiteral("missing/listing.pdf"));
    EXPECT_THROW(writePdf(listing.report, missingFolder), r214::data::Error);
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// What an archive reader checks of a PDF/A-2b file, read back with qpdf. The clauses that hold
// by construction of every file (the header and xref layout) are checked here too, on one file.
TEST(PdfDevice, TheDocumentIsAnArchiveDocument) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    QTemporaryDir folder;
    WeighedListing listing(150);
    // The subject holds <, > and &, which must be escaped in the XML metadata but not in the
    // document information.
    listing.report.page.subject = QStringLiteral("Linha 1, abate de 15/12/2026 <todos> & mais");
    listing.report.page.author = QStringLiteral("DEMO");
    const QString path = writeListing(listing, folder);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-1.7\n%")) << bytes.left(20).toStdString();
    // The first line takes bytes 0 to 8 and the second % is byte 9, so the comment's four bytes
    // are 10 to 13. Values of 128 and above mark the file as binary for programs that would
    // otherwise treat it as text.
    for (int i = 10; i < 14; ++i) EXPECT_GE(uint8_t(bytes[i]), 128) << "binary comment byte " << i;
    EXPECT_TRUE(bytes.endsWith("%%EOF\n"));

    const PdfObjects pdf(path);
    const QJsonObject trailer = pdf.trailer();
    // An archive file may not be encrypted, since it must open without a key.
    EXPECT_FALSE(trailer.contains(QStringLiteral("/Encrypt")));
    const QJsonArray id = trailer[QStringLiteral("/ID")].toArray();
    ASSERT_EQ(id.size(), 2);
    // qpdf marks binary strings with "b:" and writes them in hex, so 32 digits are a 16-byte
    // identifier.
    EXPECT_TRUE(id[0].toString().contains(QRegularExpression(QStringLiteral("^b:[0-9a-f]{32}$")))) << id[0].toString().toStdString();

    const QJsonObject catalog = pdf.catalog();
    const QJsonValue metadata = catalog[QStringLiteral("/Metadata")];
    EXPECT_EQ(pdf.dictionary(metadata)[QStringLiteral("/Type")], QStringLiteral("/Metadata"));
    EXPECT_EQ(pdf.dictionary(metadata)[QStringLiteral("/Subtype")], QStringLiteral("/XML"));
    EXPECT_FALSE(pdf.dictionary(metadata).contains(QStringLiteral("/Filter")));
    const QByteArray xmp = pdf.streamData(metadata);
    // Part 2 with conformance B is how a file declares itself PDF/A-2b.
    EXPECT_EQ(xmpProperty(xmp, QStringLiteral("pdfaid:part")), QStringLiteral("2"));
    EXPECT_EQ(xmpProperty(xmp, QStringLiteral("pdfaid:conformance")), QStringLiteral("B"));

    // Every entry of the document information has its XMP property with the same value.
    const QJsonObject info = pdf.info();
    const std::pair<const char*, const char*> same[] = {{"/Title", "dc:title"},         {"/Subject", "dc:description"},
                                                        {"/Author", "dc:creator"},      {"/Creator", "xmp:CreatorTool"},
                                                        {"/Producer", "pdf:Producer"}};
    for (const auto& [entry, property] : same) {
        SCOPED_TRACE(entry);
        // Checked before the comparison, because an entry missing from both places would give two
        // empty strings and pass as equal.
        EXPECT_FALSE(text(info[QLatin1String(entry)]).isEmpty());
        // The ampersand is restored last: a literal "&lt;" in the text is stored as "&amp;lt;",
        // and undoing &amp; first would turn it into "<".
        EXPECT_EQ(xmpProperty(xmp, QLatin1String(property)).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                      .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                  text(info[QLatin1String(entry)]));
    }
    EXPECT_EQ(text(info[QStringLiteral("/Subject")]), listing.report.page.subject);
    EXPECT_TRUE(text(info[QStringLiteral("/Creator")]).contains(QRegularExpression(QStringLiteral("^R214 \\d+\\.\\d+\\.\\d+$"))));
    // D:20261215143000-03'00' and 2026-12-15T14:30:00-03:00 are the same instant.
    const QRegularExpression pdfDate(QStringLiteral("^D:(\\d{4})(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)([+-]\\d\\d)'(\\d\\d)'$"));
    // Groups 1 to 6 are the date and time, 7 the zone's sign and hours, 8 its minutes. Putting
    // them together in the XMP form makes the two dates agree to the second and in the zone, as
    // text.
    const auto created = pdfDate.match(text(info[QStringLiteral("/CreationDate")]));
    ASSERT_TRUE(created.hasMatch()) << text(info[QStringLiteral("/CreationDate")]).toStdString();
    EXPECT_EQ(xmpProperty(xmp, QStringLiteral("xmp:CreateDate")),
              QStringLiteral("%1-%2-%3T%4:%5:%6%7:%8").arg(created.captured(1), created.captured(2), created.captured(3),
                                                          created.captured(4), created.captured(5), created.captured(6),
                                                          created.captured(7), created.captured(8)));

    // The pages paint in DeviceRGB: an sRGB output intent gives those colours their meaning.
    const QJsonArray intents = catalog[QStringLiteral("/OutputIntents")].toArray();
    ASSERT_EQ(intents.size(), 1);
    const QJsonObject intent = pdf.dictionary(intents[0]);
    EXPECT_EQ(intent[QStringLiteral("/S")], QStringLiteral("/GTS_PDFA1"));
    EXPECT_FALSE(text(intent[QStringLiteral("/OutputConditionIdentifier")]).isEmpty());
    const QJsonValue profile = intent[QStringLiteral("/DestOutputProfile")];
    // The profile describes three components, red, green and blue.
    EXPECT_EQ(pdf.dictionary(profile)[QStringLiteral("/N")], 3);
    const QByteArray icc = pdf.streamData(profile);
    EXPECT_EQ(icc, srgbProfile().toByteArray());
    // In an ICC header bytes 12 to 15 give the device class and 16 to 19 the colour space, here a
    // display profile for RGB. Byte 8 is the major version, and PDF/A-2 accepts none above 4.
    EXPECT_EQ(icc.mid(12, 8), QByteArray("mntrRGB "));
    EXPECT_LE(int(icc[8]), 4) << "ICC major version";

    int images = 0;
    int fonts = 0;
    for (const auto& [reference, object] : pdf.all()) {
        SCOPED_TRACE(reference.toStdString());
        // An object without this key gives an undefined value, which is not equal to true, so only
        // an explicit request for interpolation fails.
        EXPECT_NE(object[QStringLiteral("/Interpolate")], QJsonValue(true));
        EXPECT_NE(object[QStringLiteral("/Filter")], QStringLiteral("/LZWDecode"));
        EXPECT_FALSE(object.contains(QStringLiteral("/F")) && object.contains(QStringLiteral("/Length")));
        if (object[QStringLiteral("/Subtype")] == QJsonValue(QStringLiteral("/Image"))) ++images;
        // These are the TrueType descendants of the composite fonts. An identity map makes the
        // character codes glyph numbers directly, and FontFile2 is where an embedded TrueType
        // program belongs.
        if (object[QStringLiteral("/Subtype")] == QJsonValue(QStringLiteral("/CIDFontType2"))) {
            ++fonts;
            EXPECT_EQ(object[QStringLiteral("/CIDToGIDMap")], QStringLiteral("/Identity"));
            EXPECT_TRUE(pdf.dictionary(object[QStringLiteral("/FontDescriptor")]).contains(QStringLiteral("/FontFile2")));
        }
    }
    EXPECT_EQ(images, 2);  // the logo and its transparency
    // One for each of the five faces that the font test lists by name.
    EXPECT_EQ(fonts, 5);
}

TEST(PdfDevice, BookmarksOpenTheFirstPageOfTheirBandsAndTheDocumentOpensShowingThem) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    struct Case {
        const char* meaning;
        QString listing;
        QString summary;
        QStringList titles;
    };
    const Case cases[] = {
        {"both bands marked", QStringLiteral("Listagem"), QStringLiteral("Resumos por espécie"),
         {QStringLiteral("Listagem"), QStringLiteral("Resumos por espécie")}},
        {"none", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        QTemporaryDir folder;
        WeighedListing listing(150);
        listing.report.detail.bookmark = c.listing;
        // The summary starts a page of its own, so its bookmark must lead to the last page while
        // the listing's leads to the first.
        listing.report.summary.newPage = true;
        listing.report.summary.height = 10 * mm;
        listing.report.summary.bookmark = c.summary;
        listing.report.summary.add(Label{.name = "total", .caption = "Total", .box = {0, 0, 40 * mm, 5 * mm}});
        const QString path = writeListing(listing, folder);
        const PdfObjects pdf(path);
        const QJsonObject catalog = pdf.catalog();
        // The entries are taken as the pages themselves, in page order, so this relies on a page
        // tree with a single level.
        const QJsonArray pages = pdf.dictionary(catalog[QStringLiteral("/Pages")])[QStringLiteral("/Kids")].toArray();
        if (c.titles.isEmpty()) {
            // Without titles the catalog has neither an outline nor a mode that would open an
            // empty side panel.
            EXPECT_FALSE(catalog.contains(QStringLiteral("/Outlines")));
            EXPECT_FALSE(catalog.contains(QStringLiteral("/PageMode")));
            continue;
        }
        EXPECT_EQ(catalog[QStringLiteral("/PageMode")], QStringLiteral("/UseOutlines"));
        const QJsonObject outlines = pdf.dictionary(catalog[QStringLiteral("/Outlines")]);
        QStringList titles;
        QJsonArray targets;
        // Outline items form a linked list; the last has no /Next, so the value is no longer a
        // string and the loop ends.
        for (QJsonValue item = outlines[QStringLiteral("/First")]; item.isString();
             item = pdf.dictionary(item)[QStringLiteral("/Next")]) {
            titles << text(pdf.dictionary(item)[QStringLiteral("/Title")]);
            // A destination is an array that begins with the page's reference, which can be
            // compared directly with the entries of the page tree.
            targets << pdf.dictionary(item)[QStringLiteral("/Dest")].toArray().first();
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(targets, (QJsonArray{pages.first(), pages.last()}));
        // A title beyond ASCII is UTF-16BE with its byte-order mark.
        QFile file(path);
        // The raw file is searched because qpdf hands titles over already decoded. The text sought
        // runs up to 00E9, the é of "espécie", which is what takes the title out of ASCII.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("/Title <FEFF0052006500730075006D006F007300200070006F0072002000650073007000E9"));
    }
}

// Glyph ids go into literal strings as two bytes each: those of letters whose ids hold a byte the
// string's syntax gives a meaning, ( ) \\ or a carriage return (in the fonts here E, F, y and *
// among them), read back as the letters.
TEST(PdfDevice, GlyphsWhoseBytesMeanSomethingInAStringReadBack) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    QTemporaryDir folder;
    Report report;
    report.header.height = 20 * mm;
    const QString caption = QStringLiteral("EFy* (Fy) \\ Éy");
    report.header.add(Label{.name = "probe", .caption = caption, .box = {0, 0, 120 * mm, 6 * mm}});
    const QString path = folder.filePath(QStringLiteral("probe.pdf"));
    writePdf(report, path);
    const PdfObjects pdf(path);
    const QJsonArray pages = pdf.dictionary(pdf.catalog()[QStringLiteral("/Pages")])[QStringLiteral("/Kids")].toArray();
    const QByteArray content = pdf.streamData(pdf.dictionary(pages[0])[QStringLiteral("/Contents")]);
    // At least one escape must occur in the page's content. With fonts whose glyph numbers hold
    // none of these bytes, reading the caption back would say nothing about escaping.
    EXPECT_TRUE(content.contains("\\(") || content.contains("\\)") || content.contains("\\\\") || content.contains("\\r"))
        << content.toStdString();
    const ToolResult words = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // pdftotext ends its output with a line break and a form feed, which trimmed() takes off.
    EXPECT_EQ(words.output.trimmed(), caption);
}

// An archive document may not draw a font's "missing character" glyph (glyph 0); a character no
// installed font has (U+0378 is assigned to none) leaves its place empty.
TEST(PdfDevice, ACharacterNoFontHasIsNotDrawnAsTheMissingGlyph) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    QTemporaryDir folder;
    Report report;
    report.header.height = 20 * mm;
    report.header.add(Label{.name = "probe", .caption = QStringLiteral("Boi\u0378Gordo"), .box = {0, 0, 80 * mm, 6 * mm}});
    const QString path = folder.filePath(QStringLiteral("probe.pdf"));
    writePdf(report, path);
    const PdfObjects pdf(path);
    const QJsonArray pages = pdf.dictionary(pdf.catalog()[QStringLiteral("/Pages")])[QStringLiteral("/Kids")].toArray();
    // Latin-1 maps each byte to one character of the same value, so binary glyph numbers pass
    // through the regular expression unchanged.
    const QString content = QString::fromLatin1(pdf.streamData(pdf.dictionary(pages[0])[QStringLiteral("/Contents")]));
    // Glyph ids are two bytes each of a literal string, high byte first, with (, ) and \ escaped
    // and a carriage return written as \r.
    int glyphs = 0;
    // Matches a literal string shown with Tj. A backslash and the character after it are taken as
    // a pair, so an escaped closing bracket does not end the string early.
    for (auto shown = QRegularExpression(QStringLiteral(R"(\(((?:[^\\()]|\\.)*)\) Tj)")).globalMatch(content); shown.hasNext();) {
        const QString escaped = shown.next().captured(1);
        QByteArray bytes;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            const bool escape = escaped[i] == u'\\';
            if (escape) ++i;
            // A backslash followed by the letter r stands for the byte 13; any other escaped
            // character stands for itself. Unescaping comes before pairing, because an escape
            // makes the text longer than the two bytes a glyph takes.
            bytes += escape && escaped[i] == u'r' ? '\r' : char(escaped[i].unicode());
        }
        ASSERT_EQ(bytes.size() % 2, 0) << content.toStdString();
        // High byte first: the bytes 0 and 36 are glyph 36. Only the pair 0, 0 is the missing
        // glyph, so a single zero byte is allowed.
        for (qsizetype i = 0; i < bytes.size(); i += 2, ++glyphs)
            EXPECT_NE(uint8_t(bytes[i]) << 8 | uint8_t(bytes[i + 1]), 0) << content.toStdString();
    }
    // Three letters of "Boi" and five of "Gordo": the character between them adds no glyph, not
    // even a blank one.
    EXPECT_EQ(glyphs, 8);
    const ToolResult words = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // The two parts are sought separately, since whether the gap reads as a space is up to
    // pdftotext.
    EXPECT_TRUE(words.output.contains(QStringLiteral("Boi"))) << words.output.toStdString();
    EXPECT_TRUE(words.output.contains(QStringLiteral("Gordo"))) << words.output.toStdString();
}
