/*
 * Turns laid-out pages into PDF drawing operators and links the resulting objects by number. Each
 * page is drawn into one content buffer, backgrounds first and texts last, then queued with its
 * page object. Layout coordinates are micrometres down from the top left; the content uses
 * hundredths of a point up from the bottom left. The remembered fill colour and text state mirror
 * what a reader holds at that place in the content, so an operator that changes either must update
 * them too. Finishing fills in the shared objects the pages already refer to.
 */
#include "report/pdf/pdf_writer.h"

#include "report/pdf/pdf_image.h"
#include "report/pdf/pdf_output_intent.h"

#include <QPageSize>
#include <cmath>

namespace r214::report {

namespace {

constexpr double micrometresPerPoint = 25400.0 / 72.0;

// The standard paper a template's size stands for (its A4 landscape is 296.863 by 210.079 mm),
// in hundredths of a point, so viewers and printers see A4.
QSizeF paperPoints(QSize micrometres) {
    const double width = micrometres.width() / 1000.0;
    const double height = micrometres.height() / 1000.0;
    // QPageSize describes A4 upright, so the sides are sorted for the match and swapped back below
    // for a page wider than high. Fuzzy matching takes 296.863 by 210.079 mm as 297 by 210.
    const QPageSize size(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    const QSizeF points = size.size(QPageSize::Point);
    return width > height ? points.transposed() : points;
}

// Rounds to the nearest hundredth of a point: 841.89 becomes 84189. Positions are subtracted as
// such integers, so rounding errors do not add up.
long long hundredthsOf(double value) { return std::llround(value * 100); }

struct Segment {
    float weight;
    QRgb colour;
    QLine line;
};

// Rules of consecutive rows continue each other: one segment per column and page instead of
// one per row and column halves the content. Only segments of the same pen on the same line
// that touch are joined, so what is drawn does not change.
std::vector<Segment> joinedRules(const std::vector<LineItem>& lines) {
    std::vector<Segment> segments;
    segments.reserve(lines.size());
    QHash<qint64, size_t> lastOnLine;  // vertical by x, horizontal by y, per pen
    for (const LineItem& item : lines) {
        QLine line = item.line;
        const bool vertical = line.x1() == line.x2();
        const bool horizontal = line.y1() == line.y2();
        // A slanted line has no single x or y to be found by, so it passes through unjoined.
        if (!vertical && !horizontal) {
            segments.push_back({item.weightPoints, item.colour, line});
            continue;
        }
        // The touching test below compares starts with ends, so each rule is first turned to run
        // towards larger coordinates.
        if (vertical && line.y1() > line.y2()) line = QLine(line.p2(), line.p1());
        if (horizontal && line.x1() > line.x2()) line = QLine(line.p2(), line.p1());
        // The low two bits keep a vertical rule at x = 500 apart from a horizontal one at y = 500.
        // The other fields overlap, so different pens or places can share a key; weight, colour
        // and position are therefore compared again below, and a collision costs at most a missed
        // join.
        const qint64 key = (qint64(vertical ? line.x1() : line.y1()) << 2 | (vertical ? 1 : 2)) ^
                           (qint64(item.colour) << 32) ^ (qint64(std::lround(item.weightPoints * 100)) << 40);
        auto last = lastOnLine.find(key);
        if (last != lastOnLine.end()) {
            Segment& previous = segments[*last];
            if (previous.weight == item.weightPoints && previous.colour == item.colour) {
                QLine& joined = previous.line;
                // Touching counts as overlapping: a rule from y 0 to 4000 followed by one from
                // 4000 to 8000 on the same x passes, since 4000 <= 4000 and 8000 >= 0, and becomes
                // one from 0 to 8000.
                if (vertical && joined.x1() == line.x1() && line.y1() <= joined.y2() && line.y2() >= joined.y1()) {
                    joined.setP1(QPoint(joined.x1(), std::min(joined.y1(), line.y1())));
                    joined.setP2(QPoint(joined.x2(), std::max(joined.y2(), line.y2())));
                    continue;
                }
                if (horizontal && joined.y1() == line.y1() && line.x1() <= joined.x2() && line.x2() >= joined.x1()) {
                    joined.setP1(QPoint(std::min(joined.x1(), line.x1()), joined.y1()));
                    joined.setP2(QPoint(std::max(joined.x2(), line.x2()), joined.y2()));
                    continue;
                }
            }
        }
        // Only the latest segment under a key can grow. After a gap the new piece takes over, and
        // the earlier one stays as it is.
        lastOnLine.insert(key, segments.size());
        segments.push_back({item.weightPoints, item.colour, line});
    }
    return segments;
}

}  // namespace

PdfWriter::PdfWriter(QIODevice& device, PdfDocumentInfo info)
    : m_objects(device), m_fonts(m_objects), m_info(std::move(info)) {
    // Pages name the page tree and the resources long before these can be written, so their
    // numbers are taken now. finish() must write all four, or the object writer reports a reserved
    // object as never written.
    m_catalog = m_objects.reserve();
    m_pageTree = m_objects.reserve();
    m_resources = m_objects.reserve();
    m_infoObject = m_objects.reserve();
}

void PdfWriter::addPage(const Page& page) {
    const QSizeF paper = paperPoints(page.paper);
    m_paperWidth = hundredthsOf(paper.width());
    m_paperHeight = hundredthsOf(paper.height());
    // Texts refer to fonts by index into the page's table, so cached entries are valid for that
    // table alone. Holding the table also keeps its address from being reused by another, which
    // this comparison relies on.
    if (page.fonts != m_fontTable) {
        m_fontTable = page.fonts;
        m_textFonts.clear();
    }
    m_content.bytes() = m_objects.spareStream();
    // Each page's content starts with PDF's default black fill, whatever the page before ended
    // with.
    m_fillColour = qRgb(0, 0, 0);
    writeRects(page);
    writeImages(page);
    writeLines(page);
    writeTexts(page);

    const int object = m_objects.reserve();
    const int content = m_objects.reserve();
    PdfBuffer dictionary;
    dictionary << "<</Type /Page /Parent " << m_pageTree << " 0 R /MediaBox [0 0 ";
    dictionary.hundredths(m_paperWidth) << ' ';
    dictionary.hundredths(m_paperHeight) << "] /Resources " << m_resources << " 0 R /Contents " << content << " 0 R>>";
    m_objects.add(object, std::move(dictionary.bytes()));
    // The buffer's string moves to the queue here; the next page gives the buffer another one
    // before drawing.
    m_objects.addStream(content, "<<>>", std::move(m_content.bytes()));
    m_pageObjects.push_back(object);
    for (const QString& title : page.bookmarks) m_outline.add(title, object);
}

void PdfWriter::setFillColour(QRgb colour) {
    if (colour == m_fillColour) return;
    m_fillColour = colour;
    m_content.colourComponent(qRed(colour)) << ' ';
    m_content.colourComponent(qGreen(colour)) << ' ';
    m_content.colourComponent(qBlue(colour)) << " rg\n";
}

void PdfWriter::writeRects(const Page& page) {
    if (page.rects.empty()) return;
    // Outlines are 0.75 pt wide, as the screen draws them.
    m_content << ".75 w\n";
    // Black is PDF's initial stroke colour, so black outlines need no operator. It is restored
    // after the last rectangle because writeLines() starts from the same assumption.
    QRgb stroke = qRgb(0, 0, 0);
    for (const RectItem& rect : page.rects) {
        if (!rect.fill && !rect.outline) continue;
        if (rect.fill) setFillColour(rect.fill->rgb());
        if (rect.outline && rect.outline->rgb() != stroke) {
            stroke = rect.outline->rgb();
            m_content.colourComponent(qRed(stroke)) << ' ';
            m_content.colourComponent(qGreen(stroke)) << ' ';
            m_content.colourComponent(qBlue(stroke)) << " RG\n";
        }
        // PDF wants the lower left corner, hence top plus height; QRect's bottom() would be one
        // unit less. The width is the difference of the converted edges, so a neighbour starting
        // at the right edge gets the same coordinate. For the height, x() serves as a plain length
        // conversion, without the flip in y().
        m_content.hundredths(x(rect.box.left())) << ' ';
        m_content.hundredths(y(rect.box.top() + rect.box.height())) << ' ';
        m_content.hundredths(x(rect.box.left() + rect.box.width()) - x(rect.box.left())) << ' ';
        m_content.hundredths(x(rect.box.height())) << (rect.fill ? (rect.outline ? " re B\n" : " re f\n") : " re S\n");
    }
    if (stroke != qRgb(0, 0, 0)) m_content << "0 G\n";
}

// Copies of a QImage share a cache key until one is changed, so they share one object; the same
// picture loaded twice is stored twice. The returned reference points into the hash and should not
// be kept across another insertion.
const PdfWriter::PageImage& PdfWriter::imageObject(const QImage& picture) {
    auto found = m_images.find(picture.cacheKey());
    if (found == m_images.end()) {
        const int object = m_objects.reserve();
        writePdfImage(m_objects, object, picture);
        found = m_images.insert(picture.cacheKey(), {object, "Im" + QByteArray::number(m_images.size() + 1)});
    }
    return *found;
}

void PdfWriter::writeImages(const Page& page) {
    for (const ImageItem& image : page.images) {
        const PageImage& stored = imageObject(image.picture);
        const QRect& box = image.box;
        // An image object fills a square of one by one unit. The matrix stretches it to the box
        // and moves it to the lower left corner, and q and Q keep that matrix from affecting what
        // follows.
        m_content << "q ";
        m_content.hundredths(x(box.left() + box.width()) - x(box.left())) << " 0 0 ";
        m_content.hundredths(x(box.height())) << ' ';
        m_content.hundredths(x(box.left())) << ' ';
        m_content.hundredths(y(box.top() + box.height())) << " cm /" << stored.resource << " Do Q\n";
    }
}

void PdfWriter::writeLines(const Page& page) {
    if (page.lines.empty()) return;
    // No pen has a negative width, so the first segment sets its own and does not inherit the
    // rectangles' 0.75 pt.
    float weight = -1;
    QRgb colour = qRgb(0, 0, 0);
    bool open = false;
    for (const Segment& segment : joinedRules(page.lines)) {
        // Width and colour may not change inside a path, so the open path is stroked first.
        // Consecutive segments of one pen share a single S.
        if (segment.weight != weight || segment.colour != colour) {
            if (open) m_content << "S\n";
            open = false;
            if (segment.weight != weight) {
                weight = segment.weight;
                m_content.hundredths(hundredthsOf(weight)) << " w\n";
            }
            if (segment.colour != colour) {
                colour = segment.colour;
                m_content.colourComponent(qRed(colour)) << ' ';
                m_content.colourComponent(qGreen(colour)) << ' ';
                m_content.colourComponent(qBlue(colour)) << " RG\n";
            }
        }
        const QLine& line = segment.line;
        m_content.hundredths(x(line.x1())) << ' ';
        m_content.hundredths(y(line.y1())) << " m ";
        m_content.hundredths(x(line.x2())) << ' ';
        m_content.hundredths(y(line.y2())) << " l\n";
        open = true;
    }
    if (open) m_content << "S\n";
    if (colour != qRgb(0, 0, 0)) m_content << "0 G\n";
}

void PdfWriter::writeTexts(const Page& page) {
    if (page.texts.empty()) return;
    m_content << "BT\n";
    m_text = {};
    for (const TextItem& text : page.texts) {
        const size_t index = size_t(text.font);
        // Entries are filled in table order up to the index needed: font 3 on an empty cache adds
        // 0 to 3. Later texts reuse them.
        while (m_textFonts.size() <= index) {
            const FontSpec& style = (*m_fontTable)[m_textFonts.size()];
            m_textFonts.push_back({&facesOf(style), style.colour.rgb()});
        }
        const TextFont& font = m_textFonts[index];
        font.faces->shape(text.text, m_shaped);
        if (m_shaped.glyphs.empty()) continue;

        const QRect& box = text.box;
        const double width = m_shaped.width;
        // With a box at 10000, 50000 wide, and a text 12000 wide, right alignment starts at 48000
        // and centring at 29000. A text wider than its box starts left of it in both cases, and
        // clipping then cuts its beginning.
        double left = box.left();
        if (text.alignment & Qt::AlignRight)
            left = box.left() + box.width() - width;
        else if (text.alignment & Qt::AlignHCenter)
            left = box.left() + (box.width() - width) / 2;
        const double ascent = font.faces->ascent();
        const double lineHeight = ascent + font.faces->descent();
        double top = box.top();
        if (text.alignment & Qt::AlignBottom)
            top = box.top() + box.height() - lineHeight;
        else if (text.alignment & Qt::AlignVCenter)
            top = box.top() + (box.height() - lineHeight) / 2;

        // A text that overflows its box is cut at the box's edges, as the screen and the
        // printer cut it; a text measured to fit is never cut.
        const bool clipped = width > box.width() || lineHeight > box.height() || top < box.top();
        if (!clipped) {
            writeText(font, left, top + ascent);
            continue;
        }
        // q and Q are not allowed inside a text object, so it is closed around the clipping and
        // the state in force at q is kept for after Q.
        const TextState outside = m_text;
        const QRgb outsideFill = m_fillColour;
        m_content << "ET\nq ";
        m_content.hundredths(x(box.left())) << ' ';
        m_content.hundredths(y(box.top() + box.height())) << ' ';
        m_content.hundredths(x(box.left() + box.width()) - x(box.left())) << ' ';
        m_content.hundredths(x(box.height())) << " re W n\nBT\n";
        // BT puts the line start back at the origin, so the next Td must count from zero. Font and
        // colour carry on through q and need no repeating.
        m_text.lineX = m_text.lineY = 0;
        writeText(font, left, top + ascent);
        m_content << "ET\nQ\nBT\n";
        // Restoring the graphics state brings back the font and colour in use before it.
        m_text = {outside.face, outside.size, 0, 0};
        m_fillColour = outsideFill;
    }
    m_content << "ET\n";
}

void PdfWriter::writeText(const TextFont& font, double left, double baseline) {
    const long long textX = hundredthsOf(left / micrometresPerPoint);
    const long long textY = m_paperHeight - hundredthsOf(baseline / micrometresPerPoint);
    setFillColour(font.colour);
    const long long size = hundredthsOf(font.faces->pointSize());
    // Td moves from the start of the previous line, not from the end of its glyphs. After a text
    // at 10, 500, one at 10, 488 is written as a move of 0, -12.
    m_content.hundredths(textX - m_text.lineX) << ' ';
    m_content.hundredths(textY - m_text.lineY) << " Td\n";
    m_text.lineX = textX;
    m_text.lineY = textY;
    const std::vector<ShapedGlyph>& glyphs = m_shaped.glyphs;
    for (size_t i = 0; i < glyphs.size();) {
        FontFace* face = glyphs[i].face;
        // One text can mix faces, so the font is checked at each run, and Tf is written only when
        // face or size differs.
        if (face != m_text.face || size != m_text.size) {
            m_text.face = face;
            m_text.size = size;
            m_content << '/' << m_fonts.resourceName(*face) << ' ';
            m_content.hundredths(size) << " Tf\n";
        }
        if (glyphs[i].glyph == 0) {
            // A character no font has: an archive document may not draw the font's "missing"
            // glyph, so its place stays empty and the text after it where the layout put it.
            m_content << "[-";
            // TJ takes thousandths of the font size and subtracts them, so a negative number moves
            // right. An advance of 500 in a face of 1000 units per em gives 50000 hundredths,
            // which is 500, half the font size.
            m_content.hundredths((long long)face->advance(0) * 100000 / face->unitsPerEm()) << "] TJ\n";
            ++i;
            continue;
        }
        // One string for the glyphs of one face up to the next missing one.
        size_t end = i;
        while (end < glyphs.size() && glyphs[end].face == face && glyphs[end].glyph != 0) ++end;
        m_content << '(';
        for (; i < end; ++i) {
            m_content.literalGlyph(glyphs[i].glyph);
            // The fonts are written after the last page, so each glyph drawn is recorded here with
            // its character.
            m_fonts.use(*face, glyphs[i].glyph, glyphs[i].character);
        }
        m_content << ") Tj\n";
    }
}

void PdfWriter::finish() {
    // No page can add glyphs any more, so the fonts can now be written.
    m_fonts.writeFonts();
    PdfBuffer out;
    out << "<</Font <<";
    m_fonts.writeResources(out);
    out << ">> /XObject <<";
    for (const PageImage& image : m_images) out << '/' << image.resource << ' ' << image.object << " 0 R ";
    out << ">>>>";
    m_objects.add(m_resources, std::move(out.bytes()));

    out.clear();
    out << "<</Type /Pages /Count " << pageCount() << " /Kids [";
    for (int page : m_pageObjects) out << page << " 0 R ";
    out << "]>>";
    m_objects.add(m_pageTree, std::move(out.bytes()));

    // The metadata stays uncompressed, so that tools that do not read PDF still find it.
    const int metadata = m_objects.reserve();
    m_objects.addStream(metadata, "<</Type /Metadata /Subtype /XML>>", pdfXmpPacket(m_info), false);
    const int intent = writeSrgbOutputIntent(m_objects);
    out.clear();
    out << "<</Type /Catalog /Pages " << m_pageTree << " 0 R /Metadata " << metadata << " 0 R /OutputIntents [" << intent
        << " 0 R]";
    // The outline's objects are queued while the catalog is still being built; this works because
    // the outline fills a buffer of its own.
    if (!m_outline.empty()) out << " /Outlines " << m_outline.write(m_objects) << " 0 R /PageMode /UseOutlines";
    out << ">>";
    m_objects.add(m_catalog, std::move(out.bytes()));

    m_objects.add(m_infoObject, pdfInfoDictionary(m_info));
    m_objects.finish(m_catalog, m_infoObject);
}

}  // namespace r214::report
