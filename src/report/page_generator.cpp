#include "report/page_generator.h"

#include "report/data_pipeline.h"
#include "report/display_format.h"
#include "report/fonts.h"
#include "report/text_fit.h"

#include <cmath>

namespace r214::report {

namespace {

constexpr double micrometresPerPoint = 25400.0 / 72.0;

int lowestElementBottom(const Band& band) {
    int lowest = 0;
    for (const Element& element : band.elements)
        std::visit([&](const auto& e) { if (e.visible) lowest = std::max(lowest, e.box.bottom()); }, element);
    return lowest;
}

QRect absolute(const Box& box, int x, int y) { return QRect(x + box.left, y + box.top, box.width, box.height); }

// The sum-total fields of a band: the value columns of its report or sub-report.
QStringList summedFields(const std::vector<const Band*>& bands) {
    QStringList fields;
    for (const Band* band : bands)
        for (const Element& element : band->elements)
            if (const auto* total = std::get_if<SumTotal>(&element); total && !fields.contains(total->field))
                fields << total->field;
    return fields;
}

// The box of a text that takes its own width, anchored on its alignment side.
QRect sizedToText(const QRect& box, Qt::Alignment alignment, int width) {
    if (alignment & Qt::AlignRight) return QRect(box.right() + 1 - width, box.top(), width, box.height());
    if (alignment & Qt::AlignHCenter) return QRect(box.center().x() - width / 2, box.top(), width, box.height());
    return QRect(box.left(), box.top(), width, box.height());
}

// How far a text drawn in a smaller font moves down so that its baseline stays where the
// template's font puts it, in line with the texts beside it.
int baselineShift(const FontSpec& font, const FontSpec& smaller, Qt::Alignment alignment) {
    const double ascent = textAscent(font) - textAscent(smaller);
    const double descent = textDescent(font) - textDescent(smaller);
    if (alignment & Qt::AlignBottom) return int(std::lround(-descent));
    if (alignment & Qt::AlignVCenter) return int(std::lround((ascent - descent) / 2));
    return int(std::lround(ascent));
}

// How wide a text sized to its text may be: as far as the room on the side or sides it grows to;
// a centred text stays centred on its box.
int widthWithin(const Box& box, Qt::Alignment alignment, Span room) {
    const int centre = box.left + box.width / 2;
    if (alignment & Qt::AlignRight) return box.right() - room.left;
    if (alignment & Qt::AlignHCenter) return 2 * std::min(centre - room.left, room.right - centre);
    return room.right - box.left;
}

QRect fitKeepingAspect(const QSize& picture, const QRect& box) {
    if (picture.isEmpty()) return box;
    QSize scaled = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.left() + (box.width() - scaled.width()) / 2, box.top() + (box.height() - scaled.height()) / 2,
                 scaled.width(), scaled.height());
}

}  // namespace

PageGenerator::PageGenerator(Report& report, QDateTime printTime)
    : m_report(report), m_printTime(std::move(printTime)) {}

int PageGenerator::fontIndex(const FontSpec& font) {
    // The texts of a row mostly share their font; a report uses a handful of fonts: a scan beats
    // building a key for every text.
    if (m_lastFont < m_fonts->size() && (*m_fonts)[m_lastFont] == font) return int(m_lastFont);
    for (m_lastFont = 0; m_lastFont < m_fonts->size(); ++m_lastFont)
        if ((*m_fonts)[m_lastFont] == font) return int(m_lastFont);
    m_fonts->push_back(font);
    return int(m_lastFont);
}

void PageGenerator::start() {
    if (m_report.beforePrint) m_report.beforePrint();
    m_summedFields = summedFields({&m_report.header, &m_report.detail, &m_report.footer, &m_report.summary});
    if (m_report.pipeline) m_report.pipeline->first();
    m_phase = Phase::Body;
}

int PageGenerator::bandHeight(const Band& band) const {
    return band.growToFit ? std::max(band.height, lowestElementBottom(band)) : band.height;
}

bool PageGenerator::next(Page& page) {
    if (m_failure) std::rethrow_exception(m_failure);
    try {
        return layOutNext(page);
    } catch (...) {
        m_failure = std::current_exception();
        throw;
    }
}

std::optional<PageGenerator::PageStart> PageGenerator::skipNext() {
    if (m_failure) std::rethrow_exception(m_failure);
    try {
        if (m_phase == Phase::NotStarted) start();
        if (m_phase == Phase::Done) return std::nullopt;
        const PageStart start = here();
        // The bands are measured, their events fired and the sums added up as when drawn; only
        // their elements are left out, into a page nobody sees.
        m_drawing = false;
        Page unseen;
        layOutNext(unseen);
        m_drawing = true;
        return start;
    } catch (...) {
        m_drawing = true;
        m_failure = std::current_exception();
        throw;
    }
}

void PageGenerator::drawPage(const PageStart& start, Page& page) {
    const PageStart back = here();
    goTo(start);
    try {
        layOutNext(page);
    } catch (...) {
        goTo(back);
        throw;
    }
    goTo(back);
}

PageGenerator::PageStart PageGenerator::here() const {
    return {m_pageNumber + 1, m_phase, m_report.pipeline ? m_report.pipeline->position() : 0, m_runningSums, m_bookmarked};
}

void PageGenerator::goTo(const PageStart& start) {
    m_pageNumber = start.number - 1;
    m_phase = start.phase;
    if (m_report.pipeline) m_report.pipeline->moveTo(start.row);
    m_runningSums = start.sums;
    m_bookmarked = start.bookmarked;
}

bool PageGenerator::layOutNext(Page& page) {
    if (m_phase == Phase::NotStarted) start();
    if (m_phase == Phase::Done) return false;

    const PageSetup& setup = m_report.page;
    // A caller that lays every page out into one Page keeps its lists' room from page to page.
    page.number = ++m_pageNumber;
    page.paper = QSize(setup.paperWidth, setup.paperHeight);
    page.fonts = m_fonts;
    page.rects.clear();
    page.images.clear();
    page.lines.clear();
    page.texts.clear();
    page.bookmarks.clear();
    DataPipeline* pipeline = m_report.pipeline;
    const Values rowValues = [pipeline](const QString& field) -> const QVariant& {
        static const QVariant none;
        return pipeline ? pipeline->value(field) : none;
    };
    const auto placement = [&](int y) { return Placement{page, setup.marginLeft, y, setup.printableWidth(), rowValues, m_runningSums}; };
    const int footerTop = setup.paperHeight - setup.marginBottom - m_report.footer.height;

    int y = setup.marginTop;
    y += layoutBand(m_report.header, placement(y));
    if (m_phase == Phase::Body) {
        if (m_pageNumber == 1 && (!pipeline || pipeline->eof())) y += layoutBand(m_report.noData, placement(y));
        int rowsOnPage = 0;
        while (pipeline && !pipeline->eof()) {
            if (m_report.detail.beforePrint) m_report.detail.beforePrint();
            const int height = bandHeight(m_report.detail);
            if (y + height > footerTop && rowsOnPage > 0) break;
            for (const QString& field : m_summedFields) m_runningSums[field] += pipeline->value(field).toDouble();
            y += layoutBand(m_report.detail, placement(y));
            ++rowsOnPage;
            pipeline->next();
        }
        if (!pipeline || pipeline->eof()) {
            const bool hasSummary = !m_report.summary.elements.empty() || m_report.summary.height > 0;
            m_phase = hasSummary ? Phase::Summary : Phase::Done;
            if (hasSummary && (m_report.summary.newPage || y + bandHeight(m_report.summary) > footerTop)) {
                layoutBand(m_report.footer, placement(footerTop));
                return true;
            }
        }
    }
    if (m_phase == Phase::Summary) {
        layoutBand(m_report.summary, placement(y));
        m_phase = Phase::Done;
    }
    layoutBand(m_report.footer, placement(footerTop));
    return true;
}

int PageGenerator::layoutBand(Band& band, const Placement& at) {
    if (band.kind != BandKind::Detail && band.beforePrint) band.beforePrint();
    if (!band.bookmark.isEmpty() && !m_bookmarked.contains(&band)) {
        m_bookmarked.insert(&band);
        at.page.bookmarks << band.bookmark;
    }
    if (m_drawing)
        for (Element& element : band.elements) layoutElement(element, band, at);
    return bandHeight(band);
}

void PageGenerator::addText(const Placement& at, const Box& box, const FontSpec& font, Qt::Alignment alignment,
                            QString text, Fit fit) {
    QRect area = absolute(box, at.x, at.y);
    const int width = fit.sizedWithin ? widthWithin(box, alignment, *fit.sizedWithin) : box.width;
    if (text.isEmpty() || width <= 0) return;
    // Every text of every row passes here: its font is copied only when it is drawn smaller.
    std::optional<FontSpec> smaller;
    if (fit.figures) {
        if (const double size = figureSize(font, text, width); size != font.pointSize) {
            smaller = font;
            smaller->pointSize = size;
        }
    } else if (textWidth(font, text) > width) {
        // What stands beside a text in the template (the SIF beside the destinations, the next
        // column) must stay readable: a text too long for its place is cut with "…". The whole
        // text stays in the rows and the exports.
        text = elidedToWidth(font, text, width);
        if (text.isEmpty()) return;
    }
    const FontSpec& drawn = smaller ? *smaller : font;
    if (fit.sizedWithin) area = sizedToText(area, alignment, textWidth(drawn, text));
    if (smaller) area.translate(0, baselineShift(font, drawn, alignment));
    at.page.texts.push_back({area, fontIndex(drawn), int(alignment), std::move(text)});
}

void PageGenerator::layoutElement(Element& element, const Band& band, const Placement& at) {
    const auto roomIfSized = [&](bool autoSize) {
        return autoSize ? std::optional(roomBeside(band, element, at.width)) : std::nullopt;
    };
    std::visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if (!e.visible) return;
            if constexpr (std::is_same_v<T, Label>) {
                addText(at, e.box, e.font, e.alignment, e.caption, {false, roomIfSized(e.autoSize)});
            } else if constexpr (std::is_same_v<T, DataField>) {
                const QVariant& value = e.pipeline ? e.pipeline->value(e.field) : at.values(e.field);
                addText(at, e.box, e.font, e.alignment, formatValue(value, e.displayFormat, m_locale),
                        {printsInFigures(value, e.displayFormat), roomIfSized(e.autoSize)});
            } else if constexpr (std::is_same_v<T, SystemValue>) {
                const QString text = e.kind == SystemValueKind::PageNumber ? QString::number(m_pageNumber)
                                                                           : formatDateTime(m_printTime, e.displayFormat);
                addText(at, e.box, e.font, e.alignment, text, {.figures = true});
            } else if constexpr (std::is_same_v<T, SumTotal>) {
                addText(at, e.box, e.font, e.alignment, formatNumber(at.sums.value(e.field), e.displayFormat, m_locale), {.figures = true});
            } else if constexpr (std::is_same_v<T, Line>) {
                // A rule lies inside its box, half its weight in from the edge it follows, so the
                // rules of neighbouring bands and the outlines of shapes meet where their boxes do.
                const QRect box = absolute(e.box, at.x, at.y);
                const int inset = int(std::lround(e.weightPoints * micrometresPerPoint / 2));
                const int left = box.left(), top = box.top(), right = box.left() + box.width(), bottom = box.top() + box.height();
                QLine line;
                switch (e.edge) {
                case LineEdge::Top: line = QLine(left, top + inset, right, top + inset); break;
                case LineEdge::Bottom: line = QLine(left, bottom - inset, right, bottom - inset); break;
                case LineEdge::Left: line = QLine(left + inset, top, left + inset, bottom); break;
                case LineEdge::Right: line = QLine(right - inset, top, right - inset, bottom); break;
                }
                at.page.lines.push_back({line, float(e.weightPoints), e.colour.rgba()});
            } else if constexpr (std::is_same_v<T, Shape>) {
                QRect box = absolute(e.box, at.x, at.y);
                if (e.outline) {
                    const int inset = int(std::lround(rectOutlinePoints * micrometresPerPoint / 2));
                    box.adjust(inset, inset, -inset, -inset);
                }
                at.page.rects.push_back({box, e.fill, e.outline});
            } else if constexpr (std::is_same_v<T, Image>) {
                if (!e.picture.isNull())
                    at.page.images.push_back({fitKeepingAspect(e.picture.size(), absolute(e.box, at.x, at.y)), e.picture});
            } else if constexpr (std::is_same_v<T, SubReport>) {
                layoutSubReport(e, at);
            }
        },
        element);
}

// A fixed sub-report prints inside its box only. When its rows do not all fit, the last line
// that fits stands for the rows left out ("+ N ...", with their summed values), so the lines
// shown always add up to the totals printed under them.
void PageGenerator::layoutSubReport(const SubReport& sub, const Placement& at) {
    SubReportDefinition& definition = *sub.definition;
    DataPipeline* pipeline = definition.pipeline;
    const QStringList summed = summedFields({&definition.summary});
    QHash<QString, double> totals;
    int rows = 0;
    if (pipeline) {
        for (pipeline->first(); !pipeline->eof(); pipeline->next(), ++rows)
            for (const QString& field : summed) totals[field] += pipeline->value(field).toDouble();
    }

    const int x = at.x + sub.box.left;
    int y = at.y + sub.box.top;
    const int limit = y + sub.box.height;
    const Values none = [](const QString&) -> const QVariant& {
        static const QVariant nothing;
        return nothing;
    };
    y += layoutBand(definition.title, Placement{at.page, x, y, definition.pageWidth, none, totals});

    const int detailHeight = std::max(1, definition.detail.height);
    const int capacity = std::max(0, (limit - y - definition.summary.height) / detailHeight);
    const int shown = rows <= capacity ? rows : std::max(0, capacity - 1);
    const Values rowValues = [pipeline](const QString& field) -> const QVariant& { return pipeline->value(field); };
    if (pipeline) pipeline->first();
    QHash<QString, double> leftOut = totals;
    for (int row = 0; row < shown; ++row, pipeline->next()) {
        for (const QString& field : summed) leftOut[field] -= pipeline->value(field).toDouble();
        y += layoutBand(definition.detail, Placement{at.page, x, y, definition.pageWidth, rowValues, totals});
    }
    if (rows > shown && capacity > 0) {
        QString descriptionField;
        for (const Element& element : definition.detail.elements)
            if (const auto* field = std::get_if<DataField>(&element); field && !summed.contains(field->field)) {
                descriptionField = field->field;
                break;
            }
        const int remaining = rows - shown;
        QVariant shownValue;
        const Values overflow = [&](const QString& field) -> const QVariant& {
            if (field == descriptionField)
                shownValue = QStringLiteral("+ %1 ...").arg(remaining);
            else if (summed.contains(field))
                shownValue = leftOut.value(field);
            else
                shownValue = QVariant();
            return shownValue;
        };
        y += layoutBand(definition.detail, Placement{at.page, x, y, definition.pageWidth, overflow, totals});
    }
    layoutBand(definition.summary, Placement{at.page, x, y, definition.pageWidth, none, totals});
}

std::vector<Page> generateAllPages(Report& report, QDateTime printTime) {
    PageGenerator generator(report, std::move(printTime));
    std::vector<Page> pages;
    Page page;
    while (generator.next(page)) pages.push_back(std::move(page));
    return pages;
}

}  // namespace r214::report
