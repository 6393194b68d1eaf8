#pragma once

#include "reports/rastreabilidade_report.h"
#include "session/global_library.h"

namespace r214::cli {

class Arguments;

// Each command takes its arguments, read against its row of the command table, and returns
// the process's exit code.
int runDemo(const Arguments& arguments);
int runDemoDb(const Arguments& arguments);
int runOpen(const Arguments& arguments);
int runRows(const Arguments& arguments);
int runPdf(const Arguments& arguments);
int runExport(const Arguments& arguments);

// The demo database as the help's examples name it: build/demo-db in the build tree, where the
// README's commands run; for an installed tool the folder its demo uses, with ~ for the home.
QString demoServerExample();

// Runs the R214 report as the window does (with the active company as prepareReport sets it)
// and writes it as PDF and/or page images, each file complete or not at all, also for a day
// without carcasses; says how many carcasses it listed on how many pages.
struct WrittenReport {
    int carcasses = 0;
    int pages = 0;
};
WrittenReport writeReport(session::TGlobal_Library& module, const reports::RunRequest& request,
                          std::optional<double> company, const QString& pdfPath, const QString& pngFolder);

}  // namespace r214::cli
