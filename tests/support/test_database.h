#pragma once

#include "data/connection.h"
#include "embedded/embedded_session.h"
#include "embedded/suite_database_builder.h"

#include <QTemporaryDir>
#include <memory>

namespace r214::testing {

// A throw-away embedded suite database for one test: empty tables, the user TESTER (password
// "secret") granted the suite's role, which opens with the role password setting, and allowed
// to work with companies 1 and 2. Rows go in through builder(); commit() before connecting.
class TestDatabase {
public:
    static constexpr const char* user = "TESTER";
    static constexpr const char* password = "secret";

    TestDatabase();

    const QString& folder() const { return m_folder; }
    embedded::SuiteDatabaseBuilder& builder() { return *m_builder; }
    void exec(const QString& sql) { m_builder->exec(sql); }
    void commit();

    // A connection of the test's own name; open, with the role enabled unless asked otherwise.
    std::unique_ptr<data::Connection> connect(bool enableRole = true) const;

private:
    QTemporaryDir m_directory;
    QString m_folder;
    std::unique_ptr<embedded::SuiteDatabaseBuilder> m_builder;
};

// The role's password as the library's setting holds it for tests.
QString testRolePassword();

// Runs statements on a connection and returns the first column of the first row.
QVariant scalar(data::Connection& connection, const QString& sql);

// A connection name unique to the running test.
QString testConnectionName();

// A closed connection of the test's own name with the library's engines.
std::unique_ptr<data::Connection> newConnection();

// A connection of the test's own name to a suite database folder, open, with the role enabled
// unless asked otherwise.
std::unique_ptr<data::Connection> connectTo(const QString& folder, const QString& user, const QString& password,
                                            bool enableRole = true);

// The embedded engine's session behind an open connection, or null on another engine.
embedded::EmbeddedSession* embeddedSessionOf(data::Connection& connection);

}  // namespace r214::testing
