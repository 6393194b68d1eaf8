#pragma once

#include "data/backend.h"
#include "embedded/embedded_session.h"
#include "embedded/sqlite_connection.h"
#include "embedded/sqlite_cursor.h"

#include <QHash>
#include <atomic>
#include <memory>

namespace r214::embedded {

// The embedded engine behind a connection: a private in-memory database, statements translated
// from Oracle's SQL, the suite's schemas attached once the role is on.
class EmbeddedBackend final : public data::Backend {
public:
    explicit EmbeddedBackend(std::shared_ptr<EmbeddedSession> session);
    ~EmbeddedBackend() override;

    QString translate(const QString& sql) override;
    bool executeCommand(const QString& sql) override;
    QVariant bindValue(const data::Param& param) const override;
    // A statement a shared grouping serves comes from its one reading.
    std::unique_ptr<data::ResultCursor> run(const QString& sql, const std::vector<QVariant>& values) override;
    // Grouping statements over the same rows (the report's summaries) read them once.
    std::unique_ptr<data::SharedReading> readTogether(const std::vector<data::BoundStatement>& statements) override;
    // A private database of its own with the session's schemas attached as this one has them;
    // the IN-list starts empty there, as rows of a temporary table stay with their connection.
    std::function<std::unique_ptr<data::Backend>()> siblingMaker() const override;
    void interrupt() override { m_interrupted = true; }
    // An explicit transaction that has read every suite file. In the files' usual rollback-journal
    // mode each stays under a shared lock until it is released, so no writer commits meanwhile and
    // a sibling reads the same; in WAL mode a writer may commit meanwhile, and a sibling would
    // read that, so the hold says it is not shared.
    std::unique_ptr<data::ReadSnapshot> holdReadSnapshot() override;
    // Within a hold that siblings share (the run's own, or one taken for the split); a statement
    // that feeds shared groupings feeds them from its stretches.
    data::OrderedSplit splitInOrder(const data::BoundStatement& statement, int most) override;
    QStringList databaseFiles() const override;

    EmbeddedSession& session() { return *m_session; }
    sqlite3* handle() const { return m_connection.handle(); }

private:
    // Shared with the sibling connections. The engine's functions point at it, so it goes after
    // the database closes.
    std::shared_ptr<EmbeddedSession> m_session;
    // Read by the engine every few hundred steps of a statement, which then stops: a flag set
    // before a statement starts stops it as well, where the engine's own interrupt would not.
    std::atomic<bool> m_interrupted = false;
    SqliteConnection m_connection;
    SqliteCursors m_cursors;
    // A run binds each of its statements more than once, and translating one is a pure function
    // of its text that costs as much as a few hundred rows of the listing.
    QHash<QString, QString> m_translations;
    // Whether a hold that siblings share is on. A read snapshot held past this backend must not
    // touch its closed database: it sees that this is gone.
    std::shared_ptr<bool> m_sharedHold = std::make_shared<bool>(false);
};

// Logs in against the folder's catalog and opens a session; throws data::Error.
std::unique_ptr<data::Backend> openEmbeddedBackend(const QString& folder, const QString& user, const QString& password);

}  // namespace r214::embedded
