#pragma once

#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace r214::embedded {

// A plain engine connection: the catalog's, a database being built, a session's private database.
class SqliteConnection {
public:
    // Opens a file (read-only or read-write-create) or ":memory:"; throws a file error.
    SqliteConnection(const QString& path, bool readOnly);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    void exec(const QString& sql);

private:
    sqlite3* m_db = nullptr;
};

// The URI that opens a suite file read-only. Reads see what is committed, also in a file that
// writers keep in WAL mode, and take part in the engine's locking, so a writer's commit never
// changes a page under a statement. A file in the usual rollback-journal mode gets nothing beside
// it; one in WAL mode gets the -wal and -shm files that every reader of such a file needs.
QString readOnlyFileUri(const QString& path);

// One prepared statement; values are bound by position, starting at 1.
class SqliteStatement {
public:
    SqliteStatement(const SqliteConnection& connection, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int position, const QVariant& value);
    // Steps once; true while a row is there.
    bool step();
    // Steps to the end and resets, keeping the bindings' slots for the next round.
    void run();
    QVariant column(int index) const;
    bool isNull(int index) const { return sqlite3_column_type(m_statement, index) == SQLITE_NULL; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// The engine's current error text as the exception the data-access layer throws.
[[noreturn]] void throwSqliteError(sqlite3* db);
// The engine's message for its last error; a database kept busy by a writer past the wait says so.
QString sqliteErrorMessage(sqlite3* db);

// Binds a value by position, from 1: SQL's NULL for a null value and, as Qt's drivers do, for a
// null text or bytes and an invalid date. Throws the engine's error.
void bindValue(sqlite3* db, sqlite3_stmt* statement, int position, const QVariant& value);

// A column of the statement's current row as the engine holds it: integer, double, text, bytes or null.
QVariant columnValue(sqlite3_stmt* statement, int column);

}  // namespace r214::embedded
