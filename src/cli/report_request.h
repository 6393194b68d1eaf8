#pragma once

#include "reports/rastreabilidade_report.h"
#include "session/global_library.h"

#include <memory>
#include <optional>

namespace r214::cli {

class Arguments;

// What a report run is asked for on the command line: --line, --date, --lot and --dest. Throws
// UsageError unless --line and --lot are whole numbers of no sign, --date is a calendar date
// written YYYY-MM-DD, nothing more, and every --dest holds at least one code (one or several,
// separated as on a line of the window's destinations box).
reports::RunRequest readReportRequest(const Arguments& arguments);

// The report with the run's data steps done as the window does them: the line chosen among the
// active lines of the companies the user may work with (an error names any other), the
// session's active company set, the destinations filter, the emission-date switch, and the
// report queries opened (as RastreabilidadeReport::prepareRun opens them). The active company is
// `company` when given, else the line's: a host opens the report with the company whose report
// it asks for, and its logo heads the pages.
std::unique_ptr<reports::RastreabilidadeReport> prepareReport(session::TGlobal_Library& module,
                                                              const reports::RunRequest& request,
                                                              std::optional<double> company,
                                                              reports::CarcassRows carcassRows = reports::CarcassRows::Whole,
                                                              reports::Summaries summaries = reports::Summaries::Opened);

}  // namespace r214::cli
