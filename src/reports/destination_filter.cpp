#include "reports/destination_filter.h"

#include "data/error.h"
#include "data/query.h"
#include "reports/report_statements.h"
#include "session/database_routines.h"

#include <QHash>

namespace r214::reports {

namespace {

QString comparable(const QString& code) { return code.trimmed().toUpper(); }

// The codes of the destinations the search offers, by their comparable form.
QHash<QString, QString> knownDestinations(data::Connection& connection) {
    data::Query query(connection);
    query.setSql(destinationCodesSql());
    query.open();
    QHash<QString, QString> known;
    for (int row = 0; row < query.recordCount(); ++row) {
        const QString code = query.value(row, 0).toString();
        known.insert(comparable(code), code);
    }
    return known;
}

}  // namespace

DestinationFilter prepareDestinationFilter(data::Connection& connection, const QStringList& memoLines) {
    QStringList codes;
    for (const QString& line : memoLines)
        if (!line.trimmed().isEmpty()) codes << line;

    QStringList spelt;
    if (!codes.isEmpty()) {
        const QHash<QString, QString> known = knownDestinations(connection);
        QStringList unknown;
        for (const QString& code : codes) {
            const auto found = known.find(comparable(code));
            if (found != known.end())
                spelt << *found;
            else if (!unknown.contains(comparable(code)))
                unknown << comparable(code);
        }
        if (unknown.size() == 1)
            throw data::Error::userInput(QStringLiteral("Habilitação não encontrada: %1.").arg(unknown.front()));
        if (!unknown.isEmpty())
            throw data::Error::userInput(QStringLiteral("Habilitações não encontradas: %1.").arg(unknown.join(QStringLiteral(", "))));
    }

    session::LimpaClausulaIn(connection, destinationsKey);
    DestinationFilter filter;
    for (const QString& code : spelt) session::InsereClausulaIn(connection, destinationsKey, session::VariantValue::text(code));
    filter.filtrarProcedencia = spelt.isEmpty() ? 0 : 1;
    filter.listaProcedenciaFiltro = spelt.isEmpty() ? QStringLiteral("< Todas >") : spelt.join(QStringLiteral(", "));
    return filter;
}

}  // namespace r214::reports
