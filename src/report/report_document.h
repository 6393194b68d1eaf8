#pragma once

#include "report/compact_page.h"
#include "report/page_generator.h"

#include <deque>
#include <memory>

namespace r214::report {

// The pages of one generation of a report, made as they are asked for. Where the report's
// pipeline can go back to a page's rows, a page is only measured when made, and drawn each time
// it is asked for: a preview of thousands of pages counts them all without drawing the ones
// nobody looks at. Else each page is drawn when made and kept, compacted.
class ReportDocument {
public:
    explicit ReportDocument(Report& report, QDateTime printTime = QDateTime::currentDateTime());

    Report& report() const { return m_report; }

    // Makes pages up to the given one (1-based); false when the report has fewer pages.
    bool ensurePage(int number);
    // Makes up to count more pages; false once the report is complete.
    bool generateMore(int count);
    // The page as it was laid out, drawn or expanded anew on each call: a caller that reads one
    // page several times keeps its copy.
    Page page(int number) const;
    int generatedCount() const { return int(m_drawnLater ? m_starts.size() : m_pages.size()); }
    bool complete() const { return m_generator.finished(); }

private:
    Report& m_report;
    // Drawing a page again moves the generator and the pipeline there and back.
    mutable PageGenerator m_generator;
    bool m_drawnLater;
    std::deque<PageGenerator::PageStart> m_starts;
    std::deque<CompactPage> m_pages;
};

}  // namespace r214::report
