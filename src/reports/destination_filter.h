#pragma once

#include "data/connection.h"

#include <QStringList>

namespace r214::reports {

// The destinations of a run as the report uses them.
struct DestinationFilter {
    qint16 filtrarProcedencia = 0;   // 1 when at least one code was given
    QString listaProcedenciaFiltro;  // the codes joined by ", ", or "< Todas >"
};

// Rewrites IN-list key 3 from the memo's lines: every line that is not blank goes in as typed,
// in order, duplicates included. Fails half-way with the database's error, key 3 then holding
// the codes written so far.
DestinationFilter prepareDestinationFilter(data::Connection& connection, const QStringList& memoLines);

}  // namespace r214::reports
