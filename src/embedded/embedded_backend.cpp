#include "embedded/embedded_backend.h"

#include "data/error.h"
#include "embedded/catalog.h"
#include "embedded/oracle_translation.h"

#include <QSqlDriver>
#include <QSqlError>

namespace r214::embedded {

namespace {

template <typename Handle>
Handle handleOf(const QVariant& variant, const char* typeName) {
    if (!variant.isValid() || qstrcmp(variant.typeName(), typeName) != 0) return nullptr;
    return *static_cast<const Handle*>(variant.constData());
}

}  // namespace

EmbeddedBackend::EmbeddedBackend(QSqlDatabase database, std::shared_ptr<EmbeddedSession> session)
    : m_database(std::move(database)), m_session(std::move(session)) {}

// The engine's functions point at the session, so the database closes before the session goes.
EmbeddedBackend::~EmbeddedBackend() {
    const QString name = m_database.connectionName();
    m_cursors.releaseAll();
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

sqlite3* EmbeddedBackend::handle() const {
    sqlite3* db = handleOf<sqlite3*>(m_database.driver()->handle(), "sqlite3*");
    if (!db) throw data::Error::internal(QStringLiteral("A conexão do motor embutido não está disponível."));
    return db;
}

QString EmbeddedBackend::translate(const QString& sql) { return translateOracleSql(sql); }

bool EmbeddedBackend::executeCommand(const QString& sql) {
    const auto setRole = parseSetRole(sql);
    if (!setRole) return false;
    m_session->enableRole(handle(), *setRole);
    return true;
}

QVariant EmbeddedBackend::bindValue(const data::Param& param) const {
    if (param.isNull()) return {};
    switch (param.type()) {
    case data::ParamType::Date:
    case data::ParamType::DateTime: return param.dateTimeText();
    default: return param.value();
    }
}

std::unique_ptr<data::ResultCursor> EmbeddedBackend::run(const QString& sql, const std::vector<QVariant>& values) {
    return std::make_unique<SqliteCursor>(handle(), m_cursors, sql, values);
}

namespace {

std::unique_ptr<EmbeddedBackend> openPrivateDatabase(std::shared_ptr<EmbeddedSession> session,
                                                     const QString& qtConnectionName) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtConnectionName);
    database.setDatabaseName(QStringLiteral(":memory:"));
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    auto backend = std::make_unique<EmbeddedBackend>(database, std::move(session));
    if (!database.open()) throw data::Error::fromSql(database.lastError());
    return backend;
}

}  // namespace

std::unique_ptr<data::Backend> EmbeddedBackend::openSibling(const QString& qtConnectionName) {
    auto sibling = openPrivateDatabase(m_session, qtConnectionName);
    m_session->installSibling(sibling->handle());
    return sibling;
}

std::unique_ptr<data::Backend> openEmbeddedBackend(const QString& folder, const QString& user,
                                                   const QString& password, const QString& qtConnectionName) {
    auto backend = openPrivateDatabase(std::make_shared<EmbeddedSession>(folder, logIn(folder, user, password)),
                                       qtConnectionName);
    backend->session().install(backend->handle());
    return backend;
}

}  // namespace r214::embedded
