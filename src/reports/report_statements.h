#pragma once

#include <QStringList>

namespace r214::reports {

// The statements of the R214 window's data sets, in the Oracle SQL that production runs.

QStringList productionLinesSql();
QStringList slaughterLotsSql();
QStringList carcassRowsSql();

// The grouping of one summary: its output columns and how the inner carcass rows differ.
enum class Summary { Especie, Qualidade, EspecieQualidade, Raca, Idade, Camara, Habilitacao };
QStringList summarySql(Summary summary);

QStringList companyParameterSql();
// Handed to the multi-select search as its statement; the search wraps it in an outer select.
QString destinationSearchSql();

}  // namespace r214::reports
