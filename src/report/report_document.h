#pragma once

#include "report/compact_page.h"
#include "report/page_generator.h"

#include <deque>
#include <memory>

namespace r214::report {

// The pages of one generation of a report, laid out as they are asked for and kept for viewing,
// compacted: a preview of thousands of pages holds them all.
class ReportDocument {
public:
    explicit ReportDocument(Report& report);

    Report& report() const { return m_report; }

    // Lays out pages up to the given one (1-based); false when the report has fewer pages.
    bool ensurePage(int number);
    // Lays out up to count more pages; false once the report is complete.
    bool generateMore(int count);
    // The page as it was laid out, expanded anew on each call: a caller that reads one page
    // several times keeps its copy.
    Page page(int number) const { return m_pages.at(size_t(number - 1)).expand(); }
    int generatedCount() const { return int(m_pages.size()); }
    bool complete() const { return m_generator.finished(); }

private:
    Report& m_report;
    PageGenerator m_generator;
    std::deque<CompactPage> m_pages;
};

}  // namespace r214::report
