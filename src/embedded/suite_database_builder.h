#pragma once

#include "embedded/sqlite_connection.h"

#include <QString>

namespace r214::embedded {

// Creates an embedded suite database: the schema files with their tables, and the catalog. Rows
// go in with SQL naming each table with its schema (VELDA_PEC.RACA, ...) in one transaction,
// which commit() ends; a builder destroyed without commit leaves the files without rows.
class SuiteDatabaseBuilder {
public:
    // The folder must not exist yet, or be empty.
    explicit SuiteDatabaseBuilder(const QString& folder);

    SqliteConnection& connection() { return m_connection; }
    void exec(const QString& sql) { m_connection.exec(sql); }

    void addUser(const QString& name, const QString& password);
    void addRole(const QString& name, const QString& password);
    void grantRole(const QString& user, const QString& role);
    void permitCompany(const QString& user, qint64 company);

    void commit();

private:
    SqliteConnection m_connection;
};

}  // namespace r214::embedded
