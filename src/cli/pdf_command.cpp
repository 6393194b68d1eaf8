/*
 * Writes the report as a PDF, as a folder of page images, or both, and then tells how many
 * carcasses and pages came out. runPdf settles the options and opens the session, and writeReport
 * prepares the report and produces the files. The counts are printed only after the files are
 * written, so a failed run prints none.
 */
#include "arguments.h"
#include "commands.h"
#include "progress.h"
#include "report_request.h"
#include "session_options.h"
#include "standard_output.h"

#include "data/error.h"
#include "report/devices.h"

#include <QDir>
#include <QFileInfo>

namespace r214::cli {

// An empty pdfPath or pngFolder means that output was not asked for.
WrittenReport writeReport(session::TGlobal_Library& module, const reports::RunRequest& request,
                          std::optional<double> company, const QString& pdfPath, const QString& pngFolder) {
    auto report = prepareReport(module, request, company, reports::CarcassRows::Streamed);
    WrittenReport written;
    if (!pdfPath.isEmpty()) {
        const Progress progress(*report);
        written.pages = report::writePdf(report->ReportRelatorio, pdfPath);
    }
    if (!pngFolder.isEmpty()) {
        // Noted before mkpath, after which the folder exists either way and the cleanup could not
        // tell whose it was.
        const bool existed = QFileInfo::exists(pngFolder);
        if (!QDir().mkpath(pngFolder))
            throw data::Error::file(QStringLiteral("Não foi possível criar a pasta %1").arg(pngFolder));
        const Progress progress(*report);
        try {
            written.pages = report::writePngPages(report->ReportRelatorio, pngFolder, 80);
        } catch (...) {
            // A failed run takes back the folder it made for the pages (rmdir keeps one that
            // is not empty).
            if (!existed) QDir().rmdir(pngFolder);
            // Passes on the original error once the folder has been dealt with.
            throw;
        }
    }
    // Read forward, the rows are counted once the pages have read them all.
    written.carcasses = report->dataSets.Q_Relatorio.recordCount();
    return written;
}

int runPdf(const Arguments& arguments) {
    if (!arguments.positional().isEmpty()) throw UsageError(QStringLiteral("pdf não recebe operandos"));
    const QString pdfPath = arguments.value(QStringLiteral("-o")).value_or(QString());
    const QString pngFolder = arguments.value(QStringLiteral("--png")).value_or(QString());
    if (pdfPath.isEmpty() && pngFolder.isEmpty()) throw UsageError(QStringLiteral("pdf precisa de -o ARQUIVO.pdf ou --png PASTA"));
    // The request and the company are read before openSession, so a mistyped option fails before a
    // password is asked for or a connection made.
    const reports::RunRequest request = readReportRequest(arguments);
    const std::optional<double> company = chosenCompany(arguments);
    auto module = openSession(arguments);
    // The names bind to WrittenReport's members in their declared order, so reordering that struct
    // would swap the two counts without a compile error where their types agree.
    const auto [carcasses, pages] = writeReport(*module, request, company, pdfPath, pngFolder);
    StandardOutput out;
    // Only 1 takes the singular: "1 carcaça", but "0 carcaças" and "2 carcaças".
    out << carcasses << (carcasses == 1 ? " carcaça" : " carcaças") << '\n';
    if (!pdfPath.isEmpty()) out << pages << " páginas gravadas em " << QDir::toNativeSeparators(pdfPath) << '\n';
    if (!pngFolder.isEmpty()) out << pages << " imagens de página gravadas em " << QDir::toNativeSeparators(pngFolder) << '\n';
    // Can still throw with the files already written: the command then fails because its own
    // message was lost.
    out.finish();
    return 0;
}

}  // namespace r214::cli
