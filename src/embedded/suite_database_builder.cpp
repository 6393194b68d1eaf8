/*
 * Builds a new set of suite databases in an empty folder and fills in its users, roles, grants and
 * permitted companies. The constructor creates the catalog and schema files through one
 * connection, runs each one's script and leaves a transaction open. The add, grant and permit
 * calls insert into it, and commit gathers statistics before ending it. Destroying the builder
 * without that call rolls the inserts back.
 */
#include "embedded/suite_database_builder.h"

#include "data/error.h"
#include "embedded/embedded_database.h"
#include "embedded/password_hash.h"

#include <QDir>

namespace r214::embedded {

namespace {

// Runs within the constructor's initializer, before the connection opens: the engine creates a
// missing file but not a missing folder.
QString preparedFolder(const QString& folder) {
    QDir dir(folder);
    if (dir.exists() && !dir.isEmpty())
        throw data::Error::file(
            QStringLiteral("A pasta %1 já contém arquivos; escolha uma pasta nova ou vazia.").arg(folder));
    // An empty folder that already exists passes too, as mkpath then succeeds.
    if (!QDir().mkpath(folder)) throw data::Error::file(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    return folder;
}

// Makes an SQL text literal, doubling inner quotes: it's becomes 'it''s'.
QString quoted(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

SuiteDatabaseBuilder::SuiteDatabaseBuilder(const QString& folder)
    : m_connection(catalogFilePath(preparedFolder(folder)), false) {
    // The same file is already the connection's main database; the second name lets statements say
    // CATALOG.USERS.
    m_connection.exec(QStringLiteral("ATTACH DATABASE %1 AS CATALOG").arg(quoted(catalogFilePath(folder))));
    m_connection.exec(schemaScript(QStringLiteral("catalog")));
    for (const QString& schema : suiteSchemas()) {
        // The schema name goes in unquoted, so it must be a plain identifier.
        m_connection.exec(QStringLiteral("ATTACH DATABASE %1 AS %2").arg(quoted(schemaFilePath(folder, schema)), schema));
        m_connection.exec(schemaScript(schema));
    }
    m_connection.exec(QStringLiteral("BEGIN"));
}

void SuiteDatabaseBuilder::addUser(const QString& name, const QString& password) {
    SqliteStatement insert(m_connection, QStringLiteral("INSERT INTO CATALOG.USERS VALUES (?, ?)"));
    insert.bind(1, name.toUpper());
    insert.bind(2, hashPassword(password));
    insert.run();
}

void SuiteDatabaseBuilder::addRole(const QString& name, const QString& password) {
    SqliteStatement insert(m_connection, QStringLiteral("INSERT INTO CATALOG.ROLES VALUES (?, ?)"));
    insert.bind(1, name.toUpper());
    insert.bind(2, hashPassword(password));
    insert.run();
}

// Upper-cases both names as addUser and addRole do, so "maria" here matches a user added as
// "Maria".
void SuiteDatabaseBuilder::grantRole(const QString& user, const QString& role) {
    SqliteStatement insert(m_connection, QStringLiteral("INSERT INTO CATALOG.USER_ROLES VALUES (?, ?)"));
    insert.bind(1, user.toUpper());
    insert.bind(2, role.toUpper());
    insert.run();
}

void SuiteDatabaseBuilder::permitCompany(const QString& user, qint64 company) {
    SqliteStatement insert(m_connection, QStringLiteral("INSERT INTO CATALOG.USER_COMPANIES VALUES (?, ?)"));
    insert.bind(1, user.toUpper());
    insert.bind(2, company);
    insert.run();
}

// The statistics let the planner see how few rows each lookup table has and how the day's
// registrations spread; without them it guesses, and reads the day's registrations through
// the small tables in a costlier order.
void SuiteDatabaseBuilder::commit() {
    // Still inside the transaction, so the statistics count the uncommitted rows and are committed
    // with them.
    for (const QString& schema : suiteSchemas()) m_connection.exec(QStringLiteral("ANALYZE %1").arg(schema));
    m_connection.exec(QStringLiteral("COMMIT"));
}

}  // namespace r214::embedded
