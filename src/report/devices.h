#pragma once

#include "report/report_model.h"

#include <QString>

class QIODevice;
class QPrinter;
class QWidget;

namespace r214::report {

class ReportDocument;

// Writes every page of a report as a PDF to an open device, with the page setup's title and
// subject and the time of writing as its document information, and the fonts embedded as
// subsets. Pages are laid out and written one at a time, so memory does not grow with the page
// count. Returns the number of pages; throws when a write
// fails, leaving the device's content incomplete.
int writePdf(Report& report, QIODevice& output);

// Writes the report's PDF to a file that appears only when complete (see saveFile): a failed
// write leaves any earlier file of that name as it was and throws. Returns the number of pages.
int writePdf(Report& report, const QString& path);

// The same for the pages of a generation already made, as a viewer shows them: they are replayed,
// with their print time and content, and the pages not made yet are made first.
int writePdf(ReportDocument& document, const QString& path);

// Writes page images page-001.png, page-002.png, ... into an existing folder at the given
// resolution. The run owns those names in the folder: once all its pages are written they
// replace the folder's, and page images it did not write (an earlier run's page-004.png) are
// removed; other files stay. A run that fails leaves the folder as it found it. Returns the
// number of pages.
int writePngPages(Report& report, const QString& folder, int dotsPerInch);

// Prints the report on a configured printer, within the printer's page range and copies.
// Returns the number of pages printed.
int printReport(Report& report, QPrinter& printer);

// Asks for printer, page range and copies with the print dialog, then prints. Printing to a file
// proposes the report's file name in the folder last saved into, and a file printed to becomes
// that folder. A print cancelled in the dialog is no error: it returns false.
bool printReportWithDialog(Report& report, QWidget* parent);
// The same for the pages of a generation already made, replayed as writePdf does.
bool printReportWithDialog(ReportDocument& document, QWidget* parent);
int printReport(ReportDocument& document, QPrinter& printer);

}  // namespace r214::report
