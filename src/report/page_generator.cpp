#include "report/page_generator.h"

#include "report/data_pipeline.h"
#include "report/display_format.h"
#include "report/fonts.h"

namespace r214::report {

namespace {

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
    // A report uses a handful of fonts: a scan beats building a key for every text.
    for (size_t i = 0; i < m_fonts->size(); ++i)
        if ((*m_fonts)[i] == font) return int(i);
    m_fonts->push_back(font);
    return int(m_fonts->size() - 1);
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
    if (m_phase == Phase::NotStarted) start();
    if (m_phase == Phase::Done) return false;

    const PageSetup& setup = m_report.page;
    page = Page{++m_pageNumber, QSize(setup.paperWidth, setup.paperHeight), m_fonts, {}, {}, {}, {}};
    DataPipeline* pipeline = m_report.pipeline;
    const Values rowValues = [pipeline](const QString& field) { return pipeline ? pipeline->value(field) : QVariant(); };
    const auto placement = [&](int y) { return Placement{page, setup.marginLeft, y, rowValues, m_runningSums}; };
    const int footerTop = setup.paperHeight - setup.marginBottom - m_report.footer.height;

    int y = setup.marginTop;
    y += layoutBand(m_report.header, placement(y));
    if (m_phase == Phase::Body) {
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
    for (Element& element : band.elements) layoutElement(element, at);
    return bandHeight(band);
}

void PageGenerator::addText(const Placement& at, const Box& box, const FontSpec& font, Qt::Alignment alignment,
                            const QString& text, bool autoSize) {
    QRect area = absolute(box, at.x, at.y);
    if (autoSize) {
        const int width = textWidth(font, text);
        if (alignment & Qt::AlignRight)
            area.setLeft(area.right() + 1 - width);
        else if (alignment & Qt::AlignHCenter)
            area = QRect(area.center().x() - width / 2, area.top(), width, area.height());
        else
            area.setWidth(width);
    }
    if (text.isEmpty()) return;
    at.page.texts.push_back({area, fontIndex(font), int(alignment), text});
}

void PageGenerator::layoutElement(Element& element, const Placement& at) {
    std::visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if (!e.visible) return;
            if constexpr (std::is_same_v<T, Label>) {
                addText(at, e.box, e.font, e.alignment, e.caption, e.autoSize);
            } else if constexpr (std::is_same_v<T, DataField>) {
                addText(at, e.box, e.font, e.alignment, formatValue(at.values(e.field), e.displayFormat), e.autoSize);
            } else if constexpr (std::is_same_v<T, SystemValue>) {
                const QString text = e.kind == SystemValueKind::PageNumber ? QString::number(m_pageNumber)
                                                                           : formatDateTime(m_printTime, e.displayFormat);
                addText(at, e.box, e.font, e.alignment, text, false);
            } else if constexpr (std::is_same_v<T, SumTotal>) {
                addText(at, e.box, e.font, e.alignment, formatNumber(at.sums.value(e.field), e.displayFormat), false);
            } else if constexpr (std::is_same_v<T, Line>) {
                const QRect box = absolute(e.box, at.x, at.y);
                QLine line;
                switch (e.edge) {
                case LineEdge::Top: line = QLine(box.left(), box.top(), box.left() + box.width(), box.top()); break;
                case LineEdge::Bottom: line = QLine(box.left(), box.top() + box.height(), box.left() + box.width(), box.top() + box.height()); break;
                case LineEdge::Left: line = QLine(box.left(), box.top(), box.left(), box.top() + box.height()); break;
                case LineEdge::Right: line = QLine(box.left() + box.width(), box.top(), box.left() + box.width(), box.top() + box.height()); break;
                }
                at.page.lines.push_back({line, float(e.weightPoints), e.colour.rgba()});
            } else if constexpr (std::is_same_v<T, Shape>) {
                at.page.rects.push_back({absolute(e.box, at.x, at.y), e.fill, e.outline});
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
    const Values none = [](const QString&) { return QVariant(); };
    y += layoutBand(definition.title, Placement{at.page, x, y, none, totals});

    const int detailHeight = std::max(1, definition.detail.height);
    const int capacity = std::max(0, (limit - y - definition.summary.height) / detailHeight);
    const int shown = rows <= capacity ? rows : std::max(0, capacity - 1);
    const Values rowValues = [pipeline](const QString& field) { return pipeline->value(field); };
    if (pipeline) pipeline->first();
    QHash<QString, double> leftOut = totals;
    for (int row = 0; row < shown; ++row, pipeline->next()) {
        for (const QString& field : summed) leftOut[field] -= pipeline->value(field).toDouble();
        y += layoutBand(definition.detail, Placement{at.page, x, y, rowValues, totals});
    }
    if (rows > shown && capacity > 0) {
        QString descriptionField;
        for (const Element& element : definition.detail.elements)
            if (const auto* field = std::get_if<DataField>(&element); field && !summed.contains(field->field)) {
                descriptionField = field->field;
                break;
            }
        const int remaining = rows - shown;
        const Values overflow = [&](const QString& field) -> QVariant {
            if (field == descriptionField) return QStringLiteral("+ %1 ...").arg(remaining);
            if (summed.contains(field)) return leftOut.value(field);
            return {};
        };
        y += layoutBand(definition.detail, Placement{at.page, x, y, overflow, totals});
    }
    layoutBand(definition.summary, Placement{at.page, x, y, none, totals});
}

std::vector<Page> generateAllPages(Report& report, QDateTime printTime) {
    PageGenerator generator(report, std::move(printTime));
    std::vector<Page> pages;
    Page page;
    while (generator.next(page)) pages.push_back(std::move(page));
    return pages;
}

}  // namespace r214::report
