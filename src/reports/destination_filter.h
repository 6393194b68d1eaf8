#pragma once

#include "data/connection.h"

#include <QStringList>

namespace r214::reports {

// The IN-list key the destination filter of the carcass statements reads.
inline constexpr qint32 destinationsKey = 3;

// The destinations of a run as the report uses them.
struct DestinationFilter {
    qint16 filtrarProcedencia = 0;   // 1 when at least one code was given
    QString listaProcedenciaFiltro;  // the codes joined by ", ", or "< Todas >"
};

// The codes the memo's lines hold, in order, duplicates included: a line holds one code or
// several separated by commas, semicolons or blanks (a code never holds one). Case is kept.
QStringList destinationCodes(const QStringList& memoLines);

// Rewrites IN-list key 3 from the codes of the memo's lines (destinationCodes). A code is
// matched with the destinations the database holds, of any type, active or not: as typed, or
// else in upper case; it goes into the list spelt as the database has it. Codes that are no
// destination at all are named in one user-input error before the list is touched, so a run
// never starts on a filter that matches nothing for want of a typing mistake. Otherwise fails
// half-way with the database's error, key 3 then holding the codes written so far.
DestinationFilter prepareDestinationFilter(data::Connection& connection, const QStringList& memoLines);

}  // namespace r214::reports
