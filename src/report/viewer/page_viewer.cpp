/*
 * Shows a report one page at a time in a scroll area, each page painted from a cached picture made
 * at the current scale. Printing makes a fresh document with its first page, shows it, and leaves
 * the rest to a timer that works in small batches between events. Page changes go through
 * showPage, which has the document make the page before the scroll bars, view and status follow.
 * The scale, derived from the zoom setting and viewport size, is shared by scroll ranges, rendered
 * pictures and marks, so these have to use the same one to line up.
 */
#include "report/viewer/page_viewer.h"

#include "data/error.h"
#include "report/devices.h"
#include "report/page_painter.h"
#include "report/plant_locale.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace r214::report {

namespace {

// 96 pixels to an inch of 25400 micrometres: at 100% a paper 296863 wide takes 1122 pixels.
constexpr double screenPixelsPerMicrometre = 96.0 / 25400.0;
// The event loop runs only between batches, so a larger step makes the window answer more slowly
// while pages are made.
constexpr int pagesPerStep = 5;
// Pages rendered for the screen kept for paging back and forth: half a dozen at page width on a
// large screen, one or two at 400%.
constexpr qsizetype renderedMegabytes = 128;

}  // namespace

PageViewer::PageViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(16);
    horizontalScrollBar()->setSingleStep(16);
    // An interval of 0 fires whenever the event loop has no other events waiting.
    m_generationTimer.setInterval(0);
    connect(&m_generationTimer, &QTimer::timeout, this, &PageViewer::generateInBackground);
}

PageViewer::~PageViewer() = default;

// Only takes the report; its pages are made by printToDevices. The pictures must go with the
// document, as their keys hold page and scale but not the report: the old page 1 would show for
// the new one.
void PageViewer::setReport(Report* report) {
    m_generationTimer.stop();
    m_report = report;
    m_document.reset();
    m_rendered.clear();
    m_pageNumber = 0;
    viewport()->update();
}

void PageViewer::printToDevices() {
    m_generationTimer.stop();
    m_rendered.clear();
    m_document.reset();
    // At 0, the showPage(1) below counts as a change and emits pageChanged even if page 1 was on
    // view before.
    m_pageNumber = 0;
    if (!m_report) return;
    // Kept in a local until page 1 is made: if that throws, the viewer is left with no document
    // and a stopped timer.
    auto document = std::make_unique<ReportDocument>(*m_report);
    document->ensurePage(1);
    m_document = std::move(document);
    emit pagesGenerated(m_document->generatedCount());
    if (!m_document->complete()) m_generationTimer.start();
    showPage(1);
}

// Errors end here because an exception must not escape into Qt's event loop. The document stays,
// so the pages already made can still be viewed.
void PageViewer::generateInBackground() {
    try {
        if (!generateMore(pagesPerStep)) m_generationTimer.stop();
    } catch (const std::exception& error) {
        m_generationTimer.stop();
        // Stored as the status too, so that the next updateStatus sees a difference and replaces
        // the message.
        m_status = data::messageForUser(error);
        emit statusChanged(m_status);
        emit generationFailed(m_status);
    }
}

bool PageViewer::generateMore(int count) {
    if (!m_document) return false;
    const bool more = m_document->generateMore(count);
    emit pagesGenerated(m_document->generatedCount());
    updateStatus();
    return more;
}

// Boxes are in the page's micrometres. A current index out of range becomes -1: the marks are
// still drawn, none standing out. This does not turn to the marked page; the marks show only while
// it is on view.
void PageViewer::setMarks(int pageNumber, std::vector<QRect> boxes, int current, bool scrollToCurrent) {
    m_markedPage = pageNumber;
    m_marks = std::move(boxes);
    m_currentMark = current >= 0 && current < int(m_marks.size()) ? current : -1;
    if (m_currentMark >= 0 && scrollToCurrent) scrollToMark(m_marks[size_t(m_currentMark)]);
    viewport()->update();
}

// Brings a mark into view, a third of the way down when it has to scroll, so the rows around
// it show too.
void PageViewer::scrollToMark(const QRect& box) {
    const double s = scale();
    const int top = deadSpace + int(box.top() * s);
    const int bottom = deadSpace + int(box.bottom() * s);
    QScrollBar* vertical = verticalScrollBar();
    // In a viewport 600 high, a mark at 1500 scrolls to 1300, 200 below the top edge. setValue
    // keeps within the bar's range, so near the page's ends the mark lands elsewhere.
    if (top < vertical->value() || bottom > vertical->value() + viewport()->height())
        vertical->setValue(top - viewport()->height() / 3);
    const int left = deadSpace + int(box.left() * s);
    const int right = deadSpace + int(box.right() * s);
    QScrollBar* horizontal = horizontalScrollBar();
    if (left < horizontal->value() || right > horizontal->value() + viewport()->width())
        horizontal->setValue(left - viewport()->width() / 3);
}

// The count is 0 until the last page is made, since the total is not known before.
int PageViewer::pageCount() const { return m_document && m_document->complete() ? m_document->generatedCount() : 0; }

void PageViewer::updateStatus() {
    QString status;
    if (m_document) {
        // Grouped as the page field groups them; while pages are still made, the count so far.
        const QLocale figures = plantLocale();
        status = QStringLiteral("Página %1 de %2").arg(figures.toString(m_pageNumber), figures.toString(m_document->generatedCount()));
        if (!m_document->complete()) status += u'…';
    }
    if (status == m_status) return;
    m_status = status;
    emit statusChanged(m_status);
}

// A page the report does not have leaves the view as it was. pageChanged comes last, when number,
// ranges and status already agree.
void PageViewer::showPage(int number) {
    if (!m_document || !m_document->ensurePage(number)) return;
    const bool changed = number != m_pageNumber;
    m_pageNumber = number;
    updateScrollBars();
    viewport()->update();
    updateStatus();
    if (changed) emit pageChanged(number);
}

void PageViewer::firstPage() { showPage(1); }
void PageViewer::priorPage() { showPage(m_pageNumber - 1); }
void PageViewer::nextPage() { showPage(m_pageNumber + 1); }
// Past the end it goes to the last page: 50 in a report of 12 makes all 12 and shows the twelfth.
// The counts are compared because pages may be made even when the one asked for does not exist.
void PageViewer::gotoPage(int number) {
    if (!m_document || number < 1) return;
    const int made = m_document->generatedCount();
    const bool exists = m_document->ensurePage(number);
    if (m_document->generatedCount() != made) emit pagesGenerated(m_document->generatedCount());
    showPage(exists ? number : m_document->generatedCount());
}

void PageViewer::lastPage() {
    if (!m_document) return;
    // Makes every remaining page within this call, without returning to the event loop.
    while (m_document->generateMore(100)) {
    }
    m_generationTimer.stop();
    emit pagesGenerated(m_document->generatedCount());
    showPage(m_document->generatedCount());
}

bool PageViewer::print() {
    if (!m_report) return false;
    if (!m_document) printToDevices();
    return printReportWithDialog(*m_document, window());
}

void PageViewer::savePdf(const QString& path) {
    if (!m_report) return;
    if (!m_document) printToDevices();
    writePdf(*m_document, path);
}

// Rendered pages need no clearing, as the scale is part of their key.
void PageViewer::setZoomSetting(ZoomSetting setting) {
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void PageViewer::setZoomPercentage(int percentage) {
    m_zoomSetting = ZoomSetting::Percentage;
    m_zoomPercentage = std::max(1, percentage);
    updateScrollBars();
    viewport()->update();
}

// Pixels per micrometre: 1000 pixels left beside the dead space for a paper 296863 wide give
// 0.00337, about 89%. The lower bounds of 1 keep the scale above zero in a tiny viewport.
double PageViewer::scale() const {
    const QSize paper = m_report ? QSize(m_report->page.paperWidth, m_report->page.paperHeight) : QSize(1, 1);
    const double widthFit = double(std::max(1, viewport()->width() - 2 * deadSpace)) / paper.width();
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth: return widthFit;
    case ZoomSetting::WholePage:
        return std::min(widthFit, double(std::max(1, viewport()->height() - 2 * deadSpace)) / paper.height());
    case ZoomSetting::Percentage: return screenPixelsPerMicrometre * m_zoomPercentage / 100.0;
    }
    return widthFit;
}

double PageViewer::shownPercentage() const { return scale() / screenPixelsPerMicrometre * 100.0; }

int PageViewer::visibleHeight() const { return viewport()->height(); }

void PageViewer::updateScrollBars() {
    if (!m_report) return;
    const double s = scale();
    const int width = int(m_report->page.paperWidth * s) + 2 * deadSpace;
    const int height = int(m_report->page.paperHeight * s) + 2 * deadSpace;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void PageViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// With Ctrl the wheel only asks for a zoom step. Otherwise it scrolls, and turns the page at
// either end; a page that fits has both ends at 0, so each notch turns it.
void PageViewer::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta != 0) emit zoomStepRequested(delta > 0 ? 1 : -1);
        return event->accept();
    }
    QScrollBar* vertical = verticalScrollBar();
    const int shown = m_pageNumber;
    if (delta < 0 && vertical->value() == vertical->maximum()) {
        nextPage();
        // Reading continues where it left off: the next page opens at its top, the prior one at
        // its bottom.
        if (m_pageNumber != shown) vertical->setValue(0);
    } else if (delta > 0 && vertical->value() == 0) {
        priorPage();
        if (m_pageNumber != shown) vertical->setValue(vertical->maximum());
    }
    if (m_pageNumber != shown) return event->accept();
    QAbstractScrollArea::wheelEvent(event);
}

// The cache owns the picture, so the reference holds only until the cache next changes.
const QImage& PageViewer::renderedPage(int number) {
    const double s = scale();
    const QString key = QStringLiteral("%1@%2").arg(number).arg(s, 0, 'g', 10);
    if (QImage* cached = m_rendered.object(key)) return *cached;
    // page() draws the page anew on each call; the reference keeps that one result alive to the
    // end of the function.
    const Page& page = m_document->page(number);
    const qreal ratio = devicePixelRatioF();
    auto* image = new QImage(QSize(int(page.paper.width() * s * ratio), int(page.paper.height() * s * ratio)),
                             QImage::Format_RGB32);
    // Painting stays in logical pixels: at a ratio of 1.5, a page 1122 wide has 1683 real ones.
    image->setDevicePixelRatio(ratio);
    QPainter painter(image);
    paintPage(page, painter, QRectF(0, 0, page.paper.width() * s, page.paper.height() * s));
    painter.end();
    // The page on view is always kept, however large; a cache refuses an item above its limit.
    const qsizetype megabytes = std::max<qsizetype>(1, image->sizeInBytes() >> 20);
    // Set before inserting, or an oversized picture would be deleted at once and the lookup below
    // would give null. A 200 MB page raises the limit to 200; a later small one brings it back to
    // 128.
    m_rendered.setMaxCost(std::max(renderedMegabytes, megabytes));
    m_rendered.insert(key, image, megabytes);
    return *m_rendered.object(key);
}

void PageViewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!m_document || m_pageNumber < 1 || m_pageNumber > m_document->generatedCount()) return;
    const QImage& image = renderedPage(m_pageNumber);
    const QPoint origin = pageOrigin(image.deviceIndependentSize());
    painter.drawImage(origin, image);
    if (m_markedPage != m_pageNumber || m_marks.empty()) return;
    // Moved before scaling, so the origin counts in pixels and the marks in micrometres.
    painter.translate(origin);
    const double s = scale();
    painter.scale(s, s);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < int(m_marks.size()); ++i)
        if (i != m_currentMark) painter.fillRect(m_marks[size_t(i)], QColor(255, 230, 0, 90));
    if (m_currentMark < 0) return;
    // The current one stands out among the others by its colour and an outline.
    QPen outline(QColor(215, 90, 0), 2);
    // Cosmetic keeps the pen 2 pixels wide; scaled, it would be 2 micrometres.
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(QColor(255, 140, 0, 120));
    painter.drawRect(m_marks[size_t(m_currentMark)].adjusted(-300, -300, 300, 300));  // around the letters, not on them
}

// Centred across when page and dead space fit, else moved by the scroll bar; downwards it is never
// centred.
QPoint PageViewer::pageOrigin(QSizeF pageSize) const {
    const int left = pageSize.width() + 2 * deadSpace <= viewport()->width()
                         ? int((viewport()->width() - pageSize.width()) / 2)
                         : deadSpace - horizontalScrollBar()->value();
    return QPoint(left, deadSpace - verticalScrollBar()->value());
}

}  // namespace r214::report
