#pragma once

#include "reports/run_export.h"

namespace r214::reports {

// Writes the run as an XLSX workbook: sheet "Carcaças" with the listing (numbers as numbers in
// the printed formats, the slaughter day and the time as dated cells in "dd/mm/yyyy" and
// "hh:mm:ss", a frozen bold header row with an autofilter), sheet "Resumos" with the seven
// summaries one under another, each closed by a total line of SUM formulas whose stored values
// are the printed totals, and sheet "Parâmetros" with the header values of the run (the day and
// the emission as dated cells). Texts read back as they are, but for NUL characters, which are
// left out. The bytes do not depend on the process's locale.
// The file appears only when complete; a failure, or a number that is not finite, is an error.
void writeXlsx(const RunExport& run, const QString& path);

}  // namespace r214::reports
