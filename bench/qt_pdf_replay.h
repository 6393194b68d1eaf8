#pragma once

#include "report/report_model.h"

#include <QString>

// Lays the report out and replays every page's draw list through Qt's own PDF writer, the
// way the engine wrote PDFs before it had a device of its own. Returns the number of pages.
int writeWithQtPdfWriter(r214::report::Report& report, const QString& path);
