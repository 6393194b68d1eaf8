/*
 * Holds what one database session knows and prepares the SQLite connections that work for it. A
 * connection goes through install first; enableRole then attaches the suite's schema files to it,
 * and a connection opened later gets both steps from installSibling. The list of shared groupings
 * has a mutex of its own, since connections of the session consult it while others may be changing
 * it. The role, the company and the recorded calls are kept without that lock.
 */
#include "embedded/embedded_session.h"

#include "data/error.h"
#include "embedded/embedded_database.h"
#include "embedded/engine_functions.h"
#include "embedded/password_hash.h"
#include "embedded/sqlite_connection.h"

namespace r214::embedded {

EmbeddedSession::EmbeddedSession(QString folder, CatalogLogin login)
    : m_folder(std::move(folder)), m_login(std::move(login)), m_userBytes(m_login.user.toUtf8()) {}

void EmbeddedSession::install(sqlite3* db) {
    // CLAUSULA_IN lives in a schema of the session's own, so its rows are private to the
    // session, as with a global temporary table.
    static const char* setup =
        "PRAGMA case_sensitive_like = ON;"
        "ATTACH DATABASE ':memory:' AS VELDA;"
        "CREATE TABLE VELDA.CLAUSULA_IN (CHAVE NUMBER(10) NOT NULL, NUMERO NUMBER, CARACTER VARCHAR2(4000), DATA DATE);"
        "CREATE INDEX VELDA.CLAUSULA_IN_CHAVE ON CLAUSULA_IN (CHAVE, CARACTER);"
        "CREATE TABLE main.DUAL (DUMMY VARCHAR2(1));"
        "INSERT INTO main.DUAL VALUES ('X');";
    // Runs once per connection: a second run would fail at the ATTACH, where the name VELDA is
    // already in use.
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) throwSqliteError(db);
    // The functions keep this bare pointer, so the session must outlive their use on the
    // connection.
    registerEngineFunctions(db, this);
}

void EmbeddedSession::installSibling(sqlite3* db) {
    install(db);
    if (m_roleEnabled) attachSchemas(db);
}

void EmbeddedSession::enableRole(sqlite3* db, const SetRoleCommand& command) {
    const auto granted = m_login.grantedRoleHashes.find(command.role);
    if (granted == m_login.grantedRoleHashes.end())
        throw data::Error::database(QStringLiteral("ORA-01924: atribuição '%1' não concedida ou não existe").arg(command.role));
    // Both refusals come before any change, so a failed SET ROLE leaves the session as it was.
    if (command.password.isEmpty() || !verifyPassword(command.password, granted->second))
        throw data::Error::database(QStringLiteral("ORA-01979: senha para a atribuição '%1' ausente ou inválida").arg(command.role));
    // A repeated SET ROLE checks the password again and is recorded again, but attaches nothing,
    // as the schema names are taken. The flag is set after attachSchemas so that a throw there
    // leaves the role off.
    if (!m_roleEnabled) attachSchemas(db);
    m_roleEnabled = true;
    recordCall(QStringLiteral("SET ROLE ") + command.role);
}

void EmbeddedSession::attachSchemas(sqlite3* db) {
    for (const QString& schema : suiteSchemas()) {
        const QString path = schemaFilePath(m_folder, schema);
        checkSuiteFile(path);
        const QString uri = readOnlyFileUri(path);
        // The path and the name go in through one arg call, which replaces both places in a single
        // pass; with chained calls a %20 inside the URI could be taken for a place marker. Quotes
        // are doubled because the URI stands in an SQL literal. The count reads the schema just
        // attached, so a file that is no database fails here, where its path is known.
        const QString attach = QStringLiteral("ATTACH DATABASE '%1' AS %2; SELECT COUNT(*) FROM %2.sqlite_master;")
                                   .arg(QString(uri).replace(u'\'', QStringLiteral("''")), schema);
        if (sqlite3_exec(db, attach.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Read before the DETACH statements, which replace the connection's last error.
            const QString message = sqliteErrorMessage(db);
            // Frees the names for another attempt. A schema not attached yet makes its DETACH
            // fail, and that result is ignored.
            for (const QString& attached : suiteSchemas())
                sqlite3_exec(db, QStringLiteral("DETACH DATABASE %1").arg(attached).toUtf8().constData(), nullptr,
                             nullptr, nullptr);
            throw data::Error::file(
                QStringLiteral("O arquivo %1 do banco de dados embutido não pode ser lido: %2").arg(path, message));
        }
    }
}

void EmbeddedSession::share(const std::vector<std::shared_ptr<SharedGrouping>>& families) {
    const std::lock_guard lock(m_sharingLock);
    m_shared.insert(m_shared.end(), families.begin(), families.end());
}

void EmbeddedSession::stopSharing(const std::vector<std::shared_ptr<SharedGrouping>>& families) {
    const std::lock_guard lock(m_sharingLock);
    // Families are matched by pointer, not by content, so an equal family announced by someone
    // else stays shared.
    std::erase_if(m_shared, [&](const auto& family) { return std::find(families.begin(), families.end(), family) != families.end(); });
}

std::shared_ptr<SharedGrouping> EmbeddedSession::sharedGroupingFor(const QString& sql, const std::vector<QVariant>& values) const {
    // serves runs with the lock held, so it must not come back to share or stopSharing. The first
    // family announced wins, and the returned pointer keeps it alive even if sharing stops
    // meanwhile.
    const std::lock_guard lock(m_sharingLock);
    for (const auto& family : m_shared)
        if (family->serves(sql, values)) return family;
    return nullptr;
}

}  // namespace r214::embedded
