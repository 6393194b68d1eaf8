/*
 * Runs the report and writes it as an XLSX workbook or as CSV files. The command line is checked
 * first, then a session is opened, the report is prepared with only the parts the format needs,
 * and a writer consumes it. The closing message takes its count and file names from what the
 * writer did.
 */
#include "arguments.h"
#include "commands.h"
#include "report_request.h"
#include "session_options.h"
#include "standard_output.h"

#include "reports/csv_export.h"
#include "reports/run_export.h"
#include "reports/xlsx_export.h"

#include <QDir>

namespace r214::cli {


int runExport(const Arguments& arguments) {
    if (!arguments.positional().isEmpty())
        throw UsageError(QStringLiteral("export não recebe operandos: %1").arg(arguments.positional().first()));
    const QString format = arguments.required(QStringLiteral("--format"));
    if (format != u"xlsx" && format != u"csv")
        throw UsageError(QStringLiteral("a opção --format recebe xlsx ou csv, não \"%1\"").arg(format));
    const QString path = arguments.required(QStringLiteral("-o"));
    const bool summaries = arguments.flag(QStringLiteral("--summaries"));
    // Refused rather than ignored, and before a session is opened.
    if (summaries && format == u"xlsx")
        throw UsageError(QStringLiteral("--summaries vale para --format csv; um arquivo XLSX sempre traz os resumos"));
    const reports::RunRequest request = readReportRequest(arguments);
    const std::optional<double> company = chosenCompany(arguments);
    auto module = openSession(arguments);

    // The export reads the carcass rows itself as it writes them; a CSV listing alone needs no
    // summaries, so they are not even run.
    const bool csv = format == u"csv";
    // Summaries are skipped only for CSV without --summaries; XLSX always gets them.
    const auto report = prepareReport(*module, request, company, reports::CarcassRows::Exported,
                                      csv && !summaries ? reports::Summaries::Skipped : reports::Summaries::Opened);
    reports::RunExport run(*report, request, QDateTime::currentDateTime());
    // XLSX leaves this single path in place. The CSV writer's list replaces it, with the listing
    // first and any summaries after it.
    QStringList written{path};
    if (csv)
        written = reports::writeCsv(run, path, summaries);
    else
        reports::writeXlsx(run, path);

    StandardOutput out;
    // The count is final only after the writer has read the rows, so this must stay below the
    // writing.
    out << run.listing().rows.rowsRead() << " carcaças gravadas em " << QDir::toNativeSeparators(written.first()) << '\n';
    for (const QString& file : written.mid(1)) out << "resumo gravado em " << QDir::toNativeSeparators(file) << '\n';
    out.finish();
    return 0;
}

}  // namespace r214::cli
