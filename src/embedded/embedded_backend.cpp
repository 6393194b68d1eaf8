/*
 * Runs statements on a private SQLite connection that starts as an empty in-memory database.
 * Translation is a step of its own: run passes on the text it is given. Readings shared between
 * statements are registered with the session, where run looks for them. One flag, shared with the
 * read snapshot, says whether a transaction is on that siblings can match, and splitInOrder yields
 * stretches only while it is set.
 */
#include "embedded/embedded_backend.h"

#include "data/error.h"
#include "embedded/catalog.h"
#include "embedded/embedded_database.h"
#include "embedded/oracle_translation.h"
#include "embedded/ordered_split.h"

#include <algorithm>

namespace r214::embedded {

namespace {

// Ends the transaction that holdReadSnapshot began. The destructor commits only if the connection
// is still inside one, since SQLite may have rolled it back after an error.
class EmbeddedReadSnapshot final : public data::ReadSnapshot {
public:
    EmbeddedReadSnapshot(sqlite3* db, const std::shared_ptr<bool>& sharedHold) : m_db(db), m_sharedHold(sharedHold) {
        *sharedHold = true;
    }
    ~EmbeddedReadSnapshot() override {
        // The flag is the backend's last member and so the first destroyed; if it is gone, m_db
        // must not be used.
        const std::shared_ptr<bool> sharedHold = m_sharedHold.lock();
        if (!sharedHold) return;
        *sharedHold = false;
        // Statements still reading keep their view after the commit, until they finish.
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    bool sharedWithSiblings() const override { return m_shared; }
    // Clears the backend's flag as well, because that is the one splitInOrder tests.
    void notShared() {
        m_shared = false;
        if (const std::shared_ptr<bool> sharedHold = m_sharedHold.lock()) *sharedHold = false;
    }

private:
    sqlite3* m_db;
    std::weak_ptr<bool> m_sharedHold;  // the backend's, gone with it
    bool m_shared = true;
};

// The families are served for as long as this object lives. It shares ownership of the session, so
// the destructor can still withdraw them after the backend is gone.
class EmbeddedSharedReading final : public data::SharedReading {
public:
    EmbeddedSharedReading(std::shared_ptr<EmbeddedSession> session, std::vector<std::shared_ptr<SharedGrouping>> families,
                          bool othersComeWithTheFirst)
        : m_session(std::move(session)), m_families(std::move(families)), m_othersComeWithTheFirst(othersComeWithTheFirst) {
        m_session->share(m_families);
    }
    ~EmbeddedSharedReading() override { m_session->stopSharing(m_families); }
    bool othersComeWithTheFirst() const override { return m_othersComeWithTheFirst; }

private:
    std::shared_ptr<EmbeddedSession> m_session;
    std::vector<std::shared_ptr<SharedGrouping>> m_families;
    bool m_othersComeWithTheFirst;
};

// The suite schemas attached to the connection (none before the role is on).
QStringList attachedSuiteSchemas(const SqliteConnection& connection) {
    QStringList attached;
    // Each row is number, name and file, so column 1 is the schema's name.
    SqliteStatement list(connection, QStringLiteral("PRAGMA database_list"));
    while (list.step())
        if (suiteSchemas().contains(list.column(1).toString())) attached << list.column(1).toString();
    return attached;
}

}  // namespace

EmbeddedBackend::EmbeddedBackend(std::shared_ptr<EmbeddedSession> session)
    : m_session(std::move(session)), m_connection(QStringLiteral(":memory:"), false) {
    // A non-zero result makes SQLite abort the running statement. The handler keeps the address of
    // m_interrupted, and nothing in this class sets the flag back, so an interrupted backend stays
    // interrupted.
    sqlite3_progress_handler(
        handle(), 500, [](void* interrupted) { return static_cast<std::atomic<bool>*>(interrupted)->load() ? 1 : 0; },
        &m_interrupted);
}

// Runs before the members are destroyed, so the cursors are released while the database is still
// open.
EmbeddedBackend::~EmbeddedBackend() { m_cursors.releaseAll(); }

QString EmbeddedBackend::translate(const QString& sql) {
    auto known = m_translations.constFind(sql);
    // If the translation throws, nothing is stored and the next call tries again.
    if (known == m_translations.constEnd()) known = m_translations.insert(sql, translateOracleSql(sql));
    return *known;
}

bool EmbeddedBackend::executeCommand(const QString& sql) {
    const auto setRole = parseSetRole(sql);
    // False leaves the statement to the caller; only a role change is handled here.
    if (!setRole) return false;
    m_session->enableRole(handle(), *setRole);
    return true;
}

// SQLite has no date type, so dates are bound as text.
QVariant EmbeddedBackend::bindValue(const data::Param& param) const {
    if (param.isNull()) return {};
    switch (param.type()) {
    case data::ParamType::Date:
    case data::ParamType::DateTime: return param.dateTimeText();
    default: return param.value();
    }
}

std::unique_ptr<data::ResultCursor> EmbeddedBackend::run(const QString& sql, const std::vector<QVariant>& values) {
    if (const std::shared_ptr<SharedGrouping> family = m_session->sharedGroupingFor(sql, values)) {
        // A family may return null; the statement then gets a cursor of its own below.
        if (auto rows = family->open(handle(), m_cursors, sql, values)) return rows;
    }
    return std::make_unique<SqliteCursor>(handle(), m_cursors, sql, values);
}

std::unique_ptr<data::SharedReading> EmbeddedBackend::readTogether(const std::vector<data::BoundStatement>& statements) {
    auto families = SharedGrouping::among(handle(), statements, m_session->sharedReadingsCounter());
    if (families.empty()) return nullptr;
    // One family fed by the first statement is enough. This is asked before families is moved
    // from.
    const bool fedByFirst = std::any_of(families.begin(), families.end(), [&](const auto& family) {
        return family->isFeeder(statements.front().sql, statements.front().values);
    });
    return std::make_unique<EmbeddedSharedReading>(m_session, std::move(families), fedByFirst);
}

std::function<std::unique_ptr<data::Backend>()> EmbeddedBackend::siblingMaker() const {
    // Captures the session and not this, so the maker can outlive the backend that gave it.
    return [session = m_session]() -> std::unique_ptr<data::Backend> {
        auto sibling = std::make_unique<EmbeddedBackend>(session);
        session->installSibling(sibling->handle());
        return sibling;
    };
}

std::unique_ptr<data::ReadSnapshot> EmbeddedBackend::holdReadSnapshot() {
    // Autocommit is off inside a transaction, and SQLite refuses a second BEGIN there.
    if (!sqlite3_get_autocommit(handle())) throw data::Error::internal(QStringLiteral("Já há uma leitura do relatório em andamento."));
    m_connection.exec(QStringLiteral("BEGIN"));
    // Made at once, so that a file that cannot be read ends the transaction again.
    auto snapshot = std::make_unique<EmbeddedReadSnapshot>(handle(), m_sharedHold);
    // A file's read transaction starts with its first read and lasts until the commit.
    for (const QString& schema : attachedSuiteSchemas(m_connection)) {
        // sqlite_master exists in each schema, so this read works whatever tables the file has.
        SqliteStatement touch(m_connection, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master").arg(schema));
        touch.step();
        SqliteStatement mode(m_connection, QStringLiteral("PRAGMA %1.journal_mode").arg(schema));
        if (mode.step() && mode.column(0).toString().compare(u"wal", Qt::CaseInsensitive) == 0) snapshot->notShared();
    }
    return snapshot;
}

data::OrderedSplit EmbeddedBackend::splitInOrder(const data::BoundStatement& statement, int most) {
    data::OrderedSplit split;
    try {
        // Inside a transaction that is already open no new hold is taken, and split.hold stays
        // empty.
        if (sqlite3_get_autocommit(handle())) split.hold = holdReadSnapshot();
    } catch (const data::Error&) {
        // The statement, read as it is, meets whatever kept the hold from being taken.
        return {};
    }
    // Returning here destroys split, and with it a hold taken just above, which ends its
    // transaction.
    if (!*m_sharedHold) return {};
    // The qualifier is needed: the member of the same name hides the free function.
    OrderedStretches stretches = embedded::splitInOrder(m_connection, statement, most);
    if (stretches.statements.empty()) return {};
    // The groupings the statement feeds are fed by its stretches.
    if (const auto family = m_session->sharedGroupingFor(statement.sql, statement.values);
        family && family->isFeeder(statement.sql, statement.values))
        family->feedInStretches(stretches.ranges, stretches.statements);
    // Moved only now, as feedInStretches above still reads the statements.
    split.stretches = std::move(stretches.statements);
    return split;
}

QStringList EmbeddedBackend::databaseFiles() const { return embedded::databaseFiles(m_session->folder()); }

std::unique_ptr<data::Backend> openEmbeddedBackend(const QString& folder, const QString& user, const QString& password) {
    // logIn runs first, so a refused user throws before a backend is made.
    auto backend = std::make_unique<EmbeddedBackend>(std::make_shared<EmbeddedSession>(folder, logIn(folder, user, password)));
    // Needs the handle and so follows the construction; siblings go through installSibling
    // instead.
    backend->session().install(backend->handle());
    return backend;
}

}  // namespace r214::embedded
