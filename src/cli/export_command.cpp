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
    if (summaries && format == u"xlsx")
        throw UsageError(QStringLiteral("--summaries vale para --format csv; um arquivo XLSX sempre traz os resumos"));
    const reports::RunRequest request = readReportRequest(arguments);
    const std::optional<double> company = chosenCompany(arguments);
    auto module = openSession(arguments);

    const auto report = prepareReport(*module, request, company);
    const reports::RunExport tables = reports::runExport(*report, request, QDateTime::currentDateTime());
    QStringList written{path};
    if (format == u"xlsx")
        reports::writeXlsx(tables, path);
    else
        written = reports::writeCsv(tables, path, summaries);

    StandardOutput out;
    out << tables.listing.rows->recordCount() << " carcaças gravadas em " << QDir::toNativeSeparators(written.first()) << '\n';
    for (const QString& file : written.mid(1)) out << "resumo gravado em " << QDir::toNativeSeparators(file) << '\n';
    out.finish();
    return 0;
}

}  // namespace r214::cli
