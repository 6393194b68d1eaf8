#include "report/report_document.h"

namespace r214::report {

ReportDocument::ReportDocument(Report& report) : m_report(report), m_generator(report) {}

bool ReportDocument::generateMore(int count) {
    for (int i = 0; i < count; ++i) {
        Page page;
        if (!m_generator.next(page)) return false;
        m_pages.emplace_back(page);
    }
    return !complete();
}

bool ReportDocument::ensurePage(int number) {
    while (generatedCount() < number && !complete()) generateMore(1);
    return number >= 1 && number <= generatedCount();
}

}  // namespace r214::report
