#pragma once

#include "reports/report_data_sets.h"

#include <QStringList>

namespace r214::cli {

// Each command takes the words after its name and returns the process's exit code.
int runDemo(const QStringList& arguments);
int runDemoDb(const QStringList& arguments);
int runOpen(const QStringList& arguments);
int runRows(const QStringList& arguments);

class Arguments;

// What a report run is asked for on the command line: --line, --date, --lot and --dest.
struct ReportRequest {
    reports::ReportParameters parameters;
    QStringList destinations;
};
QStringList reportRequestOptions();
ReportRequest readReportRequest(const Arguments& arguments);

}  // namespace r214::cli
