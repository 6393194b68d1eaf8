#pragma once

#include "data/backend.h"
#include "embedded/embedded_session.h"

#include <memory>

namespace r214::embedded {

// The embedded engine behind a connection: Qt's SQLite driver on a private in-memory database,
// statements translated from Oracle's SQL, the suite's schemas attached once the role is on.
class EmbeddedBackend final : public data::Backend {
public:
    EmbeddedBackend(QSqlDatabase database, std::unique_ptr<EmbeddedSession> session);
    ~EmbeddedBackend() override;

    QSqlDatabase database() const override { return m_database; }
    QString translate(const QString& sql) override;
    bool executeCommand(const QString& sql) override;
    QVariant bindValue(const data::Param& param) const override;
    data::ColumnType columnType(const QSqlQuery& query, int column) const override;

    EmbeddedSession& session() { return *m_session; }
    sqlite3* handle() const;

private:

    QSqlDatabase m_database;
    std::unique_ptr<EmbeddedSession> m_session;
};

// Logs in against the folder's catalog and opens a session; throws data::Error.
std::unique_ptr<data::Backend> openEmbeddedBackend(const QString& folder, const QString& user,
                                                   const QString& password, const QString& qtConnectionName);

}  // namespace r214::embedded
