/*
 * Makes a report's pages on request, in one of two ways fixed at construction. With a revisitable
 * pipeline only each page's starting point is kept, and page() draws from it; otherwise pages are
 * drawn at once and stored.
 */
#include "report/report_document.h"

#include "report/data_pipeline.h"

namespace r214::report {

ReportDocument::ReportDocument(Report& report, QDateTime printTime)
    : m_report(report), m_generator(report, std::move(printTime)), m_drawnLater(report.pipeline && report.pipeline->revisitable()) {}

bool ReportDocument::generateMore(int count) {
    for (int i = 0; i < count; ++i) {
        if (m_drawnLater) {
            std::optional<PageGenerator::PageStart> start = m_generator.skipNext();
            if (!start) return false;
            m_starts.push_back(std::move(*start));
            continue;
        }
        Page page;
        if (!m_generator.next(page)) return false;
        m_pages.emplace_back(page);
    }
    return !complete();
}

// A number below 1 generates nothing and gives false.
bool ReportDocument::ensurePage(int number) {
    while (generatedCount() < number && !complete()) generateMore(1);
    return number >= 1 && number <= generatedCount();
}

// Numbers count from 1, and the page must already be generated, as ensurePage() confirms.
Page ReportDocument::page(int number) const {
    if (!m_drawnLater) return m_pages.at(size_t(number - 1)).expand();
    Page page;
    m_generator.drawPage(m_starts.at(size_t(number - 1)), page);
    return page;
}

}  // namespace r214::report
