#pragma once

#include "reports/export_writer.h"
#include "reports/run_export.h"

#include <memory>

namespace r214::reports {

// Writes the run as an XLSX workbook: sheet "Carcaças" with the listing (numbers as numbers in
// the printed formats, the slaughter day and the time as dated cells in "dd/mm/yyyy" and
// "hh:mm:ss", a frozen bold header row with an autofilter), sheet "Resumos" with the seven
// summaries one under another, each closed by a total line of SUM formulas whose stored values
// are the printed totals, and sheet "Parâmetros" with the header values of the run (the day and
// the emission as dated cells). Texts read back as they are, but for NUL characters, which are
// left out. The bytes do not depend on the process's locale.
//
// The sheets are written row by row as the listing is read (the writer's constant-memory mode),
// the summaries waited for only after the listing; then the workbook is packed on a thread of
// its own, so that a caller working in slices stays free meanwhile.
// The file appears only when complete; a failure, or a number that is not finite, is an error.
class XlsxExport final : public ExportWriter {
public:
    XlsxExport(RunExport& run, const QString& path);
    // Unfinished, the workbook is let go unwritten, once its packing, when under way, is over.
    ~XlsxExport() override;

    bool writeMore(int rows) override;
    int rowsWritten() const override;
    QStringList files() const override { return {m_path}; }

private:
    struct Workbook;  // the workbook being written, its formats and what the listing needs

    // Writes up to `rows` listing rows; true once the listing is complete.
    bool writeListingRows(int rows);
    void writeListingRow();
    void finishSheets(const std::vector<ExportTable>& summaries);
    void deliver();

    RunExport& m_run;  // the caller's, which outlives the export
    QString m_path;
    std::unique_ptr<Workbook> m_workbook;
    bool m_done = false;
};

// The whole XLSX export at once.
void writeXlsx(RunExport& run, const QString& path);

}  // namespace r214::reports
