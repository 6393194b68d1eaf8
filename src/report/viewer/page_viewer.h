#pragma once

#include "report/report_document.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QTimer>
#include <memory>
#include <vector>

namespace r214::report {

// Shows the pages of a report one at a time at a zoom, on a grey ground with dead space around
// the page. Producing the report lays out the first page at once and the rest a few pages at a
// time from the event loop, so the first page shows before the last is made.
class PageViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit PageViewer(QWidget* parent = nullptr);
    ~PageViewer() override;

    void setReport(Report* report);
    Report* report() const { return m_report; }

    // Produces the report's pages for this viewer and shows the first; a failure leaves the
    // viewer empty and reaches the caller.
    void printToDevices();

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // A number past the last page shows the last page; one below 1 is ignored.
    void gotoPage(int number);
    // The print dialog, then the printer, with the pages on view: what is on screen goes to
    // paper, print time included, and the pages not made yet are made first. A report not
    // produced yet is produced then. False when the dialog was cancelled.
    bool print();
    // The pages on view as a PDF file that appears only when complete, as print does.
    void savePdf(const QString& path);

    // Lays out up to count more pages, as the viewer does in the background; false once the
    // report is complete.
    bool generateMore(int count);

    // Translucent marks over parts of one page (micrometres), drawn by the viewer only and never
    // part of the page; the current one (-1: none) stronger, and scrolled into view when asked.
    // Empty boxes clear them.
    void setMarks(int pageNumber, std::vector<QRect> boxes, int current, bool scrollToCurrent);
    const std::vector<QRect>& marks() const { return m_marks; }
    int currentMark() const { return m_currentMark; }

    int absolutePageNo() const { return m_pageNumber; }
    int pageCount() const;  // 0 while pages are still being made
    const QString& status() const { return m_status; }
    const ReportDocument* document() const { return m_document.get(); }

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_zoomPercentage; }
    void setZoomPercentage(int percentage);
    // Screen pixels per micrometre at the current zoom.
    double scale() const;
    // The zoom as a percentage of the paper's real size, also when the page is fitted.
    double shownPercentage() const;

    int visibleHeight() const;
    static constexpr int deadSpace = 30;

signals:
    void pageChanged(int pageNumber);
    void statusChanged(const QString& status);
    void pagesGenerated(int count);
    // The text the user reads: an internal fault has already been logged and worded generally.
    void generationFailed(const QString& message);
    // The wheel with Ctrl asks for the next zoom up (+1) or down (-1).
    void zoomStepRequested(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Past the top or the bottom of a page the wheel turns to the previous or next page.
    void wheelEvent(QWheelEvent* event) override;

private:
    void showPage(int number);
    void generateInBackground();
    void updateStatus();
    void updateScrollBars();
    void scrollToMark(const QRect& box);
    QPoint pageOrigin(QSizeF pageSize) const;
    const QImage& renderedPage(int number);

    // The caller's report: the preview that shows it runs modally inside a call that holds the
    // report, so it outlives the viewer's use of it.
    Report* m_report = nullptr;
    std::unique_ptr<ReportDocument> m_document;
    int m_pageNumber = 0;
    QString m_status;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    QTimer m_generationTimer;
    QCache<QString, QImage> m_rendered;  // costs in megabytes
    int m_markedPage = 0;
    std::vector<QRect> m_marks;
    int m_currentMark = -1;
};

}  // namespace r214::report
