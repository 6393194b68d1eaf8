#include "embedded/embedded_backend.h"

#include "embedded/catalog.h"
#include "embedded/oracle_translation.h"

namespace r214::embedded {

EmbeddedBackend::EmbeddedBackend(std::shared_ptr<EmbeddedSession> session)
    : m_session(std::move(session)), m_connection(QStringLiteral(":memory:"), false) {
    sqlite3_progress_handler(
        handle(), 500, [](void* interrupted) { return static_cast<std::atomic<bool>*>(interrupted)->load() ? 1 : 0; },
        &m_interrupted);
}

EmbeddedBackend::~EmbeddedBackend() { m_cursors.releaseAll(); }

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

std::function<std::unique_ptr<data::Backend>()> EmbeddedBackend::siblingMaker() const {
    return [session = m_session]() -> std::unique_ptr<data::Backend> {
        auto sibling = std::make_unique<EmbeddedBackend>(session);
        session->installSibling(sibling->handle());
        return sibling;
    };
}

std::unique_ptr<data::Backend> openEmbeddedBackend(const QString& folder, const QString& user, const QString& password) {
    auto backend = std::make_unique<EmbeddedBackend>(std::make_shared<EmbeddedSession>(folder, logIn(folder, user, password)));
    backend->session().install(backend->handle());
    return backend;
}

}  // namespace r214::embedded
