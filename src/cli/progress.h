#pragma once

namespace r214::reports {
class RastreabilidadeReport;
}

namespace r214::cli {

// While it lives, a run of the report shows its progress on standard error when that is a
// terminal ("página 120 — carcaça 3600", rewritten in place); elsewhere (a log, a pipe) it shows
// nothing. The rows are read as the pages need them, so neither total is known before the end.
class Progress {
public:
    explicit Progress(reports::RastreabilidadeReport& report);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    void show();

    bool m_terminal;
    int m_pages = 0;
    int m_rows = 0;
};

}  // namespace r214::cli
