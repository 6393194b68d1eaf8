/*
 * Keeps what a log-in needs together with the engine opened from it. open() gets an engine from
 * the factory, attaches it, counts a session and runs the after-connect hook; close() drops the
 * engine but keeps the settings, so the connection can be opened again. Second connections work
 * from a copy of the settings, and either get an engine from this one's engine or log in
 * themselves.
 */
#include "data/connection.h"

#include "data/query.h"

#include "data/error.h"
#include "data/secret.h"

#include <atomic>

namespace r214::data {

namespace {

// Qt keeps its databases in a process-wide registry, so each open gets a name of its own even
// when two connections share a logical name.
QString uniqueQtName(const QString& connectionName) {
    static std::atomic<int> counter{0};
    // If the first two opens are both of "main", they get main#1 and main#2. The counter is atomic
    // because siblings may open on other threads.
    return connectionName + u'#' + QString::number(++counter);
}

}  // namespace

Connection::Connection(QString connectionName) : m_connectionName(std::move(connectionName)) {}

Connection::~Connection() {
    close();
    forgetSecret(m_password);
}

std::optional<QString> Connection::param(const QString& name) const {
    for (const auto& [key, value] : m_params)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

// A parameter already there keeps its place and the spelling of its name; only the value changes.
void Connection::setParam(const QString& name, const QString& value) {
    for (auto& [key, existing] : m_params)
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            existing = value;
            return;
        }
    m_params.emplace_back(name, value);
}

void Connection::removeParam(const QString& name) {
    std::erase_if(m_params, [&](const auto& entry) {
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void Connection::open() {
    if (isOpen()) return;
    // A fault of ours, never the user's: every connection the library opens is given its engines.
    if (!m_backendFactory)
        throw Error::internal(QStringLiteral("A conexão %1 não tem motores de banco de dados.").arg(m_connectionName));
    // A factory that throws leaves the connection closed and the session number as it was.
    attach(m_backendFactory({m_database, m_userName, m_password, uniqueQtName(m_connectionName)}));
    ++m_sessionNumber;
    if (!m_afterConnect) return;
    try {
        m_afterConnect(*this);
    } catch (...) {
        // Left attached, the engine would make the next open() return at once, with the hook never
        // completed.
        close();
        throw;
    }
}

// The name, the engine and the session number are not taken over.
void Connection::takeSettingsOf(const Connection& other) {
    m_driverId = other.m_driverId;
    m_database = other.m_database;
    m_userName = other.m_userName;
    m_password = other.m_password;
    m_params = other.m_params;
    m_mapRules = other.m_mapRules;
    m_afterConnect = other.m_afterConnect;
    m_backendFactory = other.m_backendFactory;
}

std::function<std::unique_ptr<Connection>()> Connection::siblingMaker() const {
    if (!m_backend) throw Error::database(QStringLiteral("A conexão %1 não está aberta.").arg(m_connectionName));
    // Shared, since std::function must be copyable and a Connection is not. The maker reads only
    // this copy, never the connection it came from.
    auto settings = std::make_shared<Connection>(m_connectionName + QStringLiteral(" (paralela)"));
    settings->takeSettingsOf(*this);
    return [settings, makeBackend = m_backend->siblingMaker()] {
        auto sibling = std::make_unique<Connection>(settings->connectionName());
        sibling->takeSettingsOf(*settings);
        // attach() alone runs no hook and leaves the sibling's session number at 0; open() logs
        // in, counts a session and runs the hook.
        if (makeBackend)
            sibling->attach(makeBackend());
        else
            sibling->open();
        return sibling;
    };
}

// On a closed connection this gives an empty function, where siblingMaker() throws.
std::function<std::unique_ptr<Connection>()> Connection::sessionSiblingMaker() const {
    if (!m_backend || !m_backend->siblingMaker()) return {};
    return siblingMaker();
}

std::unique_ptr<ReadSnapshot> Connection::holdReadSnapshot() { return backend().holdReadSnapshot(); }

std::unique_ptr<SharedReading> Connection::readTogether(const std::vector<Query*>& queries) {
    std::vector<BoundStatement> statements;
    for (Query* query : queries) statements.push_back(query->bound());
    return backend().readTogether(statements);
}

void Connection::setPassword(const QString& password) {
    forgetSecret(m_password);
    m_password = password;
}

// The engine is stored first because the list of files to protect is read from it.
void Connection::attach(std::unique_ptr<Backend> backend) {
    m_backend = std::move(backend);
    m_protectedFiles = std::make_unique<ProtectedFiles>(m_backend->databaseFiles(),
                                                        QStringLiteral("um arquivo do banco de dados aberto"));
}

void Connection::close() {
    m_protectedFiles.reset();
    m_backend.reset();
}

QStringList Connection::databaseFiles() const { return m_backend ? m_backend->databaseFiles() : QStringList(); }

Backend& Connection::backend() {
    if (!m_backend) throw Error::database(QStringLiteral("A conexão %1 não está aberta.").arg(m_connectionName));
    return *m_backend;
}

}  // namespace r214::data
