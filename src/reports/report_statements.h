#pragma once

#include <QStringList>

namespace r214::reports {

// The statements of the R214 window's data sets, in the Oracle SQL that production runs.

QStringList productionLinesSql();
QStringList slaughterLotsSql();
QStringList carcassRowsSql();
// The page header's values for the run's line, date and lot, whether the day has carcasses or not.
QStringList runHeaderSql();

// The grouping of one summary: its output columns and how the inner carcass rows differ.
enum class Summary { Especie, Qualidade, EspecieQualidade, Raca, Idade, Camara, Habilitacao };
QStringList summarySql(Summary summary);

QStringList companyParameterSql();
// The code of the session's active company, one row.
QStringList activeCompanySql();
// Handed to the multi-select search as its statement; the search wraps it in an outer select.
QString destinationSearchSql();
// The codes of every destination, of any type, active or not: the carcass statements list a
// carcass under its final destination, whatever its type.
QStringList destinationCodesSql();

// The destination codes held in the IN-list key the carcass statements read.
QStringList inListDestinationsSql();

}  // namespace r214::reports
