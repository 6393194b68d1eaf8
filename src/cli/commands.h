#pragma once

#include "reports/report_data_sets.h"
#include "session/global_library.h"

#include <QStringList>

namespace r214::cli {

// Each command takes the words after its name and returns the process's exit code.
int runDemo(const QStringList& arguments);
int runDemoDb(const QStringList& arguments);
int runOpen(const QStringList& arguments);
int runRows(const QStringList& arguments);
int runPdf(const QStringList& arguments);
int runExport(const QStringList& arguments);

class Arguments;

// What a report run is asked for on the command line: --line, --date, --lot and --dest.
struct ReportRequest {
    reports::ReportParameters parameters;
    QStringList destinations;
};
QStringList reportRequestOptions();
ReportRequest readReportRequest(const Arguments& arguments);

// Runs the R214 report as the window does and writes it as PDF and/or page images; returns the
// number of pages.
int writeReport(session::TGlobal_Library& module, const ReportRequest& request, const QString& pdfPath,
                const QString& pngFolder);

}  // namespace r214::cli
