#include "arguments.h"
#include "commands.h"
#include "session_options.h"

#include "reports/csv_export.h"
#include "reports/rastreabilidade_report.h"
#include "reports/run_export.h"
#include "reports/xlsx_export.h"

#include <QDir>
#include <QTextStream>

namespace r214::cli {

int runExport(const QStringList& words) {
    const Arguments arguments(words, sessionOptions() + reportRequestOptions() + QStringList{"--format", "-o"},
                              {QStringLiteral("--summaries")});
    if (!arguments.positional().isEmpty())
        throw UsageError(QStringLiteral("Unexpected word %1").arg(arguments.positional().first()));
    const QString format = required(arguments, QStringLiteral("--format"));
    if (format != u"xlsx" && format != u"csv") throw UsageError(QStringLiteral("--format takes xlsx or csv, not %1").arg(format));
    const QString path = required(arguments, QStringLiteral("-o"));
    const bool summaries = arguments.flag(QStringLiteral("--summaries"));
    if (summaries && format == u"xlsx")
        throw UsageError(QStringLiteral("--summaries goes with --format csv; an XLSX file always holds the summaries"));
    const ReportRequest request = readReportRequest(arguments);
    auto module = openSession(arguments);

    reports::RastreabilidadeReport report(module->DBXConnection);
    report.selectLine(request.parameters.idLinhaProducao);
    const reports::RunRequest run{request.parameters.idLinhaProducao, request.parameters.dataAbate,
                                  request.parameters.sequencia, request.destinations};
    report.prepareRun(run);
    const reports::RunExport tables = reports::runExport(report, run, QDateTime::currentDateTime());
    QStringList written{path};
    if (format == u"xlsx")
        reports::writeXlsx(tables, path);
    else
        written = reports::writeCsv(tables, path, summaries);

    QTextStream out(stdout);
    out << tables.listing.rows->recordCount() << " carcasses written to " << QDir::toNativeSeparators(written.first()) << '\n';
    for (const QString& file : written.mid(1)) out << "summary written to " << QDir::toNativeSeparators(file) << '\n';
    return 0;
}

}  // namespace r214::cli
