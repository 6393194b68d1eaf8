#pragma once

#include "report/report_model.h"

#include <QString>

class QPrinter;
class QWidget;

namespace r214::report {

// Writes every page of a report to a PDF file with the fonts embedded and the document name as
// its title. Pages are laid out and written one at a time. Returns the number of pages.
int writePdf(Report& report, const QString& path);

// Writes page images page-001.png, page-002.png, ... into an existing folder at the given
// resolution. Returns the number of pages.
int writePngPages(Report& report, const QString& folder, int dotsPerInch);

// Prints the report on a configured printer, within the printer's page range and copies.
// Returns the number of pages printed.
int printReport(Report& report, QPrinter& printer);

// Asks for printer, page range and copies with the print dialog, then prints. A print
// cancelled in the dialog is no error: it returns false.
bool printReportWithDialog(Report& report, QWidget* parent);

}  // namespace r214::report
