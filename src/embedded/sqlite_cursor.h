#pragma once

#include "data/result_cursor.h"

#include <sqlite3.h>
#include <vector>

namespace r214::embedded {

class SqliteCursors;

// A statement stepped through the engine's own interface. Texts come as the UTF-8 the engine
// stores, where Qt's driver has the engine convert each one to UTF-16 and copies every row twice
// more: a day's carcass listing reads a hundred thousand values and more.
class SqliteCursor final : public data::ResultCursor {
public:
    // Prepares, binds the values to the markers in order and steps once; throws the engine's error.
    SqliteCursor(sqlite3* db, SqliteCursors& openCursors, const QString& sql, const std::vector<QVariant>& values);
    ~SqliteCursor() override;
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    int columnCount() const override;
    QString columnName(int column) const override;
    data::ColumnType columnType(int column) const override;
    bool next() override;
    QVariant value(int column) const override;
    data::CellView cell(int column) const override;
    data::CellView cellToCopy(int column) const override;
    int rowsAffected() const override { return m_changes; }

    // The engine's statement, standing on the row the cursor stands on.
    sqlite3_stmt* statement() const { return m_statement; }

    // The connection is closing: the statement goes now, and reading on is an error.
    void release();

private:
    // Steps; true on a row, false at the end, throws the engine's error.
    bool step();

    sqlite3* m_db;
    SqliteCursors* m_openCursors;
    sqlite3_stmt* m_statement = nullptr;
    bool m_firstRowWaiting = false;
    int m_changes = 0;
};

// The cursors open on one engine connection, which releases them before it closes.
class SqliteCursors {
public:
    void add(SqliteCursor* cursor) { m_open.push_back(cursor); }
    void remove(SqliteCursor* cursor) { std::erase(m_open, cursor); }
    void releaseAll();

private:
    std::vector<SqliteCursor*> m_open;
};

}  // namespace r214::embedded
