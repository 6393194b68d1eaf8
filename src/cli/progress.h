#pragma once

namespace r214::reports {
class RastreabilidadeReport;
}

namespace r214::cli {

// While it lives, a run of the report shows its progress on standard error when that is a
// terminal ("página 120 — carcaça 3600 de 7020", rewritten in place); elsewhere (a log, a pipe)
// it shows nothing. The page total is known only at the end, the carcass total from the start.
class Progress {
public:
    explicit Progress(reports::RastreabilidadeReport& report);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    void show();

    reports::RastreabilidadeReport& m_report;
    bool m_terminal;
    int m_pages = 0;
    int m_rows = 0;
};

}  // namespace r214::cli
