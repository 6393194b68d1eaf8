#pragma once

#include "embedded/catalog.h"
#include "embedded/oracle_translation.h"
#include "embedded/shared_grouping.h"

#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>

namespace r214::embedded {

// The state one database session keeps on the embedded engine: who is connected, the enabled
// role, the active company, and a record of the suite's procedures called, which tests read.
class EmbeddedSession {
public:
    EmbeddedSession(QString folder, CatalogLogin login);

    // Prepares a freshly opened engine connection: the session-private VELDA schema with the
    // IN-list table, DUAL, Oracle's case-sensitive LIKE, and the engine functions.
    void install(sqlite3* db);
    // Prepares another engine connection of the session as install does, with the suite's
    // schemas attached when the role is on, so that it reads what the first one reads.
    void installSibling(sqlite3* db);

    // SET ROLE: checks the grant and the role's password, then attaches the suite's schema
    // files read-only. Until then the suite's tables are not reachable.
    void enableRole(sqlite3* db, const SetRoleCommand& command);

    // The folder of the suite database the session reads.
    const QString& folder() const { return m_folder; }
    const QString& user() const { return m_login.user; }
    // The user's name as the engine returns it for USER, made once for the session.
    const QByteArray& userBytes() const { return m_userBytes; }
    const QStringList& calls() const { return m_calls; }
    bool roleEnabled() const { return m_roleEnabled; }
    std::optional<double> activeCompany() const { return m_activeCompany; }
    bool mayWorkWith(qint64 company) const { return m_login.permittedCompanies.count(company) > 0; }

    void recordCall(const QString& call) { m_calls.append(call); }

    // Groupings announced together, which every connection of the session serves from one
    // reading while they are shared (see SharedGrouping).
    void share(const std::vector<std::shared_ptr<SharedGrouping>>& families);
    void stopSharing(const std::vector<std::shared_ptr<SharedGrouping>>& families);
    // The shared family that serves this statement with these values; null when none does.
    std::shared_ptr<SharedGrouping> sharedGroupingFor(const QString& sql, const std::vector<QVariant>& values) const;
    // How many times shared groupings read their rows apart from a select announced with them,
    // for tests.
    int sharedReadings() const { return m_sharedReadings; }
    std::atomic<int>& sharedReadingsCounter() { return m_sharedReadings; }
    void setActiveCompany(double company) { m_activeCompany = company; }

private:
    void attachSchemas(sqlite3* db);

    QString m_folder;
    CatalogLogin m_login;
    QByteArray m_userBytes;
    QStringList m_calls;
    bool m_roleEnabled = false;
    std::optional<double> m_activeCompany;
    mutable std::mutex m_sharingLock;
    std::vector<std::shared_ptr<SharedGrouping>> m_shared;
    std::atomic<int> m_sharedReadings = 0;
};

}  // namespace r214::embedded
