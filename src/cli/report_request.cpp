/*
 * Turns the command line into a RunRequest, then builds a report ready to print from it.
 * readReportRequest touches no database, so commands can call it before opening a session.
 * prepareReport needs the open session and follows a fixed order: line, company, queries.
 */
#include "report_request.h"

#include "arguments.h"

#include "reports/destination_filter.h"

#include <QRegularExpression>

namespace r214::cli {

reports::RunRequest readReportRequest(const Arguments& arguments) {
    reports::RunRequest request;
    // Called only for its error when --line is missing, which is what allows the dereference on
    // the next statement.
    arguments.required(QStringLiteral("--line"));
    request.idLinhaProducao = double(*arguments.wholeNumber(QStringLiteral("--line")));
    const QString date = arguments.required(QStringLiteral("--date"));
    // Qt's ISO reading would take "2026-12-15T10:00" and drop the time without a word.
    static const QRegularExpression dateOnly(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    request.dataAbate = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // Both tests are needed: "2026-02-30" fits the pattern but is no date, and the pattern insists
    // on two digits for month and day, so "2026-2-5" is refused.
    if (!dateOnly.match(date).hasMatch() || !request.dataAbate.isValid())
        throw UsageError(QStringLiteral("a opção --date recebe uma data AAAA-MM-DD, não \"%1\"").arg(date));
    // Without --lot the sequence is 0.
    request.sequencia = double(arguments.wholeNumber(QStringLiteral("--lot")).value_or(0));
    request.destinationLines = arguments.values(QStringLiteral("--dest"));
    // Each value is tested alone, so one without a code is refused by name even when the others
    // have codes.
    for (const QString& value : request.destinationLines)
        if (reports::destinationCodes({value}).isEmpty())
            throw UsageError(QStringLiteral("a opção --dest recebe um ou mais códigos de destino, não \"%1\"").arg(value));
    return request;
}

std::unique_ptr<reports::RastreabilidadeReport> prepareReport(session::TGlobal_Library& module,
                                                              const reports::RunRequest& request,
                                                              std::optional<double> company,
                                                              reports::CarcassRows carcassRows,
                                                              reports::Summaries summaries) {
    auto report = std::make_unique<reports::RastreabilidadeReport>(module.DBXConnection);
    // Must come before the company is set, because the default company is read from the chosen
    // line's row.
    report->selectLine(request.idLinhaProducao);
    // value_or evaluates its argument first, so CODIGO_EMPRESA is read even when a company was
    // given.
    module.SetEmpresa(company.value_or(
        report->dataSets.Q_LinhaProducao.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat()));
    report->prepareRun(request, carcassRows, summaries);
    return report;
}

}  // namespace r214::cli
