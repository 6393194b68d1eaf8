#pragma once

#include "data/connection.h"

#include <QObject>

namespace r214::session {

// The session data module: the one main connection that every window and routine of the library
// uses, with the steps each new database session needs and the change of active company.
class TGlobal_Library : public QObject {
public:
    explicit TGlobal_Library(QObject* owner = nullptr);

    // Auxiliary connection, closed at creation and never opened by this library.
    data::Connection SQLconectionThreads{QStringLiteral("SQLconectionThreads")};
    data::Connection DBXConnection{QStringLiteral("OracleConnection")};

    // Enables the suite's role, sets the session's language settings and the default company.
    void DBXConnectionAfterConnect(data::Connection& Sender);
    // Starts a new database session on the main connection, as the host's connection data ask:
    // an empty default company leaves the parameter out (company 0).
    void openSession(const QString& database, const QString& user, const QString& password,
                     const QString& defaultCompany);
    // Makes codigo_empresa the active company of the database session.
    void SetEmpresa(double codigo_empresa);

private:
    void FormCreate();

    // The settings file holds the role's password, which the demo database's role has nowhere
    // else: no output of the session may replace it.
    data::ProtectedFiles m_settingsFile;
};

// The five type-mapping rules of the main connection.
std::vector<data::MapRule> mainConnectionMapRules();

// The statement that enables the suite's role; throws when the setting is missing or holds
// anything but letters and digits, so that nothing else can reach the statement.
QString roleStatement(const std::optional<QString>& rolePassword);

}  // namespace r214::session
