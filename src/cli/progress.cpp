/*
 * Counts pages and rows by hooking the report's bands and rewrites one line on standard error. The
 * header band's hook counts a page and redraws; the detail band's hook only counts.
 */
#include "progress.h"

#include "reports/rastreabilidade_report.h"

#include <cstdio>
#include <unistd.h>

namespace r214::cli {

namespace {

// Runs `extra` after what the band already does before printing.
void chain(std::function<void()>& handler, std::function<void()> extra) {
    handler = [before = std::move(handler), extra = std::move(extra)] {
        // An empty std::function throws when called, so a band that had no handler is skipped
        // here.
        if (before) before();
        extra();
    };
}

}  // namespace

Progress::Progress(reports::RastreabilidadeReport& report) : m_terminal(isatty(STDERR_FILENO)) {
    // Without a terminal no hook is attached, and the counts stay at zero.
    if (!m_terminal) return;
    chain(report.ReportRelatorio.header.beforePrint, [this] {
        ++m_pages;
        show();
    });
    chain(report.ReportRelatorio.detail.beforePrint, [this] { ++m_rows; });
}

Progress::~Progress() {
    if (m_terminal && m_pages > 0) {
        // The line was last drawn at a page's header, so this redraw adds the rows counted since
        // then.
        show();
        std::fputc('\n', stderr);
    }
}

void Progress::show() {
    std::fprintf(stderr, "\rpágina %d — carcaça %d", m_pages, m_rows);
    std::fflush(stderr);
}

}  // namespace r214::cli
