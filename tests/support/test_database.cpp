/*
 * Builds the throw-away database of a test and opens connections to it. A TestDatabase has two
 * phases: until commit() its builder takes users, roles and rows, and afterwards only connections
 * are made. The role's password comes from one function for both the building and the SET ROLE
 * statement, so the two agree.
 */
#include "support/test_database.h"

#include "data/query.h"
#include "embedded/embedded_backend.h"
#include "session/database_engine.h"
#include "session/role_password_setting.h"

#include <gtest/gtest.h>

namespace r214::testing {

QString testRolePassword() { return session::readRolePassword().value_or(QString()); }

// For example InList.ClearsOneKeyAndKeepsDuplicates. Outside a running test there is no test info,
// hence the fixed name.
QString testConnectionName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QStringLiteral("%1.%2").arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))
                : QStringLiteral("TestConnection");
}

std::unique_ptr<data::Connection> newConnection() {
    auto connection = std::make_unique<data::Connection>(testConnectionName());
    connection->setBackendFactory(session::openBackend);
    return connection;
}

// The session belongs to the connection's backend; the caller must not delete it.
embedded::EmbeddedSession* embeddedSessionOf(data::Connection& connection) {
    auto* backend = dynamic_cast<embedded::EmbeddedBackend*>(&connection.backend());
    return backend ? &backend->session() : nullptr;
}

// m_folder is built from m_directory, which works because the class declares m_directory first.
TestDatabase::TestDatabase() : m_folder(m_directory.filePath(QStringLiteral("suite"))) {
    m_builder = std::make_unique<embedded::SuiteDatabaseBuilder>(m_folder);
    m_builder->addRole(QStringLiteral("VELDA_USER"), testRolePassword());
    m_builder->addUser(QLatin1String(user), QLatin1String(password));
    m_builder->grantRole(QLatin1String(user), QStringLiteral("VELDA_USER"));
    m_builder->permitCompany(QLatin1String(user), 1);
    m_builder->permitCompany(QLatin1String(user), 2);
}

void TestDatabase::commit() {
    m_builder->commit();
    // Destroying the builder ends the filling phase: builder() and exec() dereference this pointer
    // and must not be called afterwards.
    m_builder.reset();
}

std::unique_ptr<data::Connection> TestDatabase::connect(bool enableRole) const {
    return connectTo(m_folder, QLatin1String(user), QLatin1String(password), enableRole);
}

std::unique_ptr<data::Connection> connectTo(const QString& folder, const QString& user, const QString& password, bool enableRole) {
    auto connection = newConnection();
    connection->setDatabase(folder);
    connection->setUserName(user);
    connection->setPassword(password);
    connection->open();
    // A plain connection lacks the session module's after-connect steps, so the role is enabled by
    // hand here.
    if (enableRole) {
        data::Query role(*connection);
        role.setSql({QStringLiteral("SET ROLE VELDA_USER IDENTIFIED BY \"%1\"").arg(testRolePassword())});
        role.execute();
    }
    return connection;
}

QVariant scalar(data::Connection& connection, const QString& sql) {
    data::Query query(connection);
    query.setSql({sql});
    query.open();
    // Opening the query already makes the first row current, so no step to it is needed.
    return query.currentValue(0);
}

}  // namespace r214::testing
