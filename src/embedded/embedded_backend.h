#pragma once

#include "data/backend.h"
#include "embedded/embedded_session.h"
#include "embedded/sqlite_cursor.h"

#include <QSqlDatabase>

#include <memory>

namespace r214::embedded {

// The embedded engine behind a connection: Qt's SQLite driver on a private in-memory database,
// statements translated from Oracle's SQL, the suite's schemas attached once the role is on.
class EmbeddedBackend final : public data::Backend {
public:
    EmbeddedBackend(QSqlDatabase database, std::shared_ptr<EmbeddedSession> session);
    ~EmbeddedBackend() override;

    QString translate(const QString& sql) override;
    bool executeCommand(const QString& sql) override;
    QVariant bindValue(const data::Param& param) const override;
    std::unique_ptr<data::ResultCursor> run(const QString& sql, const std::vector<QVariant>& values) override;
    // A private database of its own with the session's schemas attached as this one has them;
    // the IN-list starts empty there, as rows of a temporary table stay with their connection.
    std::unique_ptr<data::Backend> openSibling(const QString& qtConnectionName) override;

    EmbeddedSession& session() { return *m_session; }
    sqlite3* handle() const;

private:

    QSqlDatabase m_database;
    SqliteCursors m_cursors;
    // Shared with the sibling connections, whose engine functions point at it.
    std::shared_ptr<EmbeddedSession> m_session;
};

// Logs in against the folder's catalog and opens a session; throws data::Error.
std::unique_ptr<data::Backend> openEmbeddedBackend(const QString& folder, const QString& user,
                                                   const QString& password, const QString& qtConnectionName);

}  // namespace r214::embedded
