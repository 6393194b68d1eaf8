#pragma once

#include "report/report_model.h"

namespace r214::reports {

class ReportDataSets;

// The R214 report's pipelines: the carcass rows, the seven summaries, and the run's header
// values (without it, the header reads the carcass rows).
struct ReportPipelines {
    report::DataPipeline* carcasses;
    report::DataPipeline* especie;
    report::DataPipeline* qualidade;
    report::DataPipeline* especieQualidade;
    report::DataPipeline* raca;
    report::DataPipeline* idade;
    report::DataPipeline* camara;
    report::DataPipeline* habilitacao;
    report::DataPipeline* header;
};

// Lays out ReportRelatorio: A4 landscape, the page header with logo, title, parameter block and
// column titles, one grid row per carcass (or one line saying there is none), the footer, and
// the summary page with its seven boxes.
void buildReportRelatorio(report::Report& report, const ReportPipelines& pipelines);

}  // namespace r214::reports
