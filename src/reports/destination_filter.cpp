/*
 * Turns the codes typed in a memo into the rows of an IN-list and the caption that names them. The
 * memo is split into codes, and each is looked up in sets built from one query of the database's
 * destinations. The list is cleared and refilled only after that check has passed, so an unknown
 * code throws while the previous list is still whole.
 */
#include "reports/destination_filter.h"

#include "data/error.h"
#include "data/query.h"
#include "reports/report_statements.h"
#include "session/database_routines.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace r214::reports {

namespace {

// The code of every destination, and the first of them for each upper-case form.
struct KnownDestinations {
    QSet<QString> codes;
    QHash<QString, QString> byUpperCase;

    // The destination's code as the database spells it; empty when there is none.
    QString spelling(const QString& code) const {
        // An exact match comes first, because two codes may differ only in case. With "ue" read
        // before "UE", typing "UE" gives "UE", while "Ue" falls through to the upper-case form and
        // gives "ue".
        if (codes.contains(code)) return code;
        return byUpperCase.value(code.toUpper());
    }
};

KnownDestinations knownDestinations(data::Connection& connection) {
    data::Query query(connection);
    query.setSql(destinationCodesSql());
    query.open();
    KnownDestinations known;
    for (int row = 0; row < query.recordCount(); ++row) {
        const QString code = query.value(row, 0).toString();
        known.codes.insert(code);
        if (!known.byUpperCase.contains(code.toUpper())) known.byUpperCase.insert(code.toUpper(), code);
    }
    return known;
}

}  // namespace

QStringList destinationCodes(const QStringList& memoLines) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QStringList codes;
    // Skipping empty parts lets separators pile up or end a line: "UE, CHN;" gives UE and CHN, and
    // a blank line gives nothing.
    for (const QString& line : memoLines) codes << line.split(separators, Qt::SkipEmptyParts);
    return codes;
}

DestinationFilter prepareDestinationFilter(data::Connection& connection, const QStringList& memoLines) {
    const QStringList codes = destinationCodes(memoLines);

    QStringList spelt;
    // With no codes the destinations are not queried, but the list is still cleared below.
    if (!codes.isEmpty()) {
        const KnownDestinations known = knownDestinations(connection);
        QStringList unknown;
        for (const QString& code : codes) {
            const QString spelling = known.spelling(code);
            if (!spelling.isEmpty())
                spelt << spelling;
            else if (!unknown.contains(code.toUpper()))
                unknown << code.toUpper();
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
