#pragma once

#include "reports/run_export.h"

namespace r214::reports {

// Writes the run as an XLSX workbook: sheet "Carcaças" with the listing (numbers as numbers in
// the printed formats, a frozen bold header row with an autofilter), sheet "Resumos" with the
// seven summaries one under another, each closed by a total line of SUM formulas whose stored
// values are the printed totals, and sheet "Parâmetros" with the header values of the run.
// The file appears only when complete; a failure is an error naming the file.
void writeXlsx(const RunExport& run, const QString& path);

}  // namespace r214::reports
