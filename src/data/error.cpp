#include "data/error.h"

#include <QSqlError>
#include <QtDebug>

namespace r214::data {

Error::Error(ErrorKind kind, const QString& message) : m_kind(kind), m_message(message), m_utf8(message.toUtf8()) {}

Error Error::fromSql(const QSqlError& error) {
    return database(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

QString messageForUser(const std::exception& error) {
    const auto* ours = dynamic_cast<const Error*>(&error);
    if (ours && ours->kind() != ErrorKind::Internal) return ours->message();
    // The detail names our own parts (a template element, a pipeline), which would read as the
    // user's mistake; it is for whoever fixes the fault.
    qCritical("R214: internal fault: %s", error.what());
    return QStringLiteral("Não foi possível produzir o relatório por uma falha interna do programa. "
                          "Os detalhes foram registrados no log.");
}

}  // namespace r214::data
