#include "reports/destination_filter.h"

#include "session/database_routines.h"

namespace r214::reports {

namespace {

constexpr qint32 destinationsKey = 3;

}  // namespace

DestinationFilter prepareDestinationFilter(data::Connection& connection, const QStringList& memoLines) {
    session::LimpaClausulaIn(connection, destinationsKey);
    DestinationFilter filter;
    for (const QString& line : memoLines) {
        if (line.trimmed().isEmpty()) continue;
        session::InsereClausulaIn(connection, destinationsKey, session::VariantValue::text(line));
        filter.filtrarProcedencia = 1;
        filter.listaProcedenciaFiltro =
            filter.listaProcedenciaFiltro.trimmed().isEmpty() ? line : filter.listaProcedenciaFiltro + QStringLiteral(", ") + line;
    }
    if (filter.listaProcedenciaFiltro.trimmed().isEmpty()) filter.listaProcedenciaFiltro = QStringLiteral("< Todas >");
    return filter;
}

}  // namespace r214::reports
