#include "arguments.h"
#include "commands.h"
#include "session_options.h"

#include "report/devices.h"
#include "reports/rastreabilidade_report.h"

#include <QDir>
#include <QTextStream>

namespace r214::cli {

int writeReport(session::TGlobal_Library& module, const ReportRequest& request, const QString& pdfPath,
                const QString& pngFolder) {
    reports::RastreabilidadeReport report(module.DBXConnection);
    report.selectLine(request.parameters.idLinhaProducao);
    report.prepareRun({request.parameters.idLinhaProducao, request.parameters.dataAbate, request.parameters.sequencia,
                       request.destinations});
    int pages = 0;
    if (!pdfPath.isEmpty()) pages = report::writePdf(report.ReportRelatorio, pdfPath);
    if (!pngFolder.isEmpty()) {
        if (!QDir().mkpath(pngFolder)) throw std::runtime_error(QStringLiteral("Não foi possível criar %1").arg(pngFolder).toStdString());
        pages = report::writePngPages(report.ReportRelatorio, pngFolder, 80);
    }
    return pages;
}

int runPdf(const QStringList& words) {
    const Arguments arguments(words, sessionOptions() + reportRequestOptions() + QStringList{"-o", "--png"});
    const QString pdfPath = arguments.value(QStringLiteral("-o")).value_or(QString());
    const QString pngFolder = arguments.value(QStringLiteral("--png")).value_or(QString());
    if (pdfPath.isEmpty() && pngFolder.isEmpty()) throw UsageError(QStringLiteral("pdf needs -o FILE.pdf or --png DIR"));
    const ReportRequest request = readReportRequest(arguments);
    auto module = openSession(arguments);
    const int pages = writeReport(*module, request, pdfPath, pngFolder);
    QTextStream out(stdout);
    if (!pdfPath.isEmpty()) out << pages << " pages written to " << QDir::toNativeSeparators(pdfPath) << '\n';
    if (!pngFolder.isEmpty()) out << pages << " page images written to " << QDir::toNativeSeparators(pngFolder) << '\n';
    return 0;
}

}  // namespace r214::cli
