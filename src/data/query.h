#pragma once

#include "data/backend.h"
#include "data/cell_rows.h"
#include "data/field.h"
#include "data/param.h"
#include "data/result_cursor.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace r214::data {

class Connection;

// A statement made of SQL lines with named parameters, run on a connection. Open fetches the
// whole result, so the record count is known and the rows can be walked both ways. A query
// opened forward holds only the row it stands on and reads the next one as it moves, so a
// listing of any length costs the same memory and its first rows come at once; its record
// count is the number of rows read so far.
class Query {
public:
    explicit Query(Connection& connection);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const { return *m_connection; }
    // The connection the next open or execute runs on; rows already read stay.
    void setConnection(Connection& connection) { m_connection = &connection; }

    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    void addSql(const QString& line);
    void clearSql() { setSql({}); }
    QString text() const { return m_sql.join(u'\n'); }

    std::vector<Param>& params() { return m_params; }
    // Throws when the statement has no parameter of that name (compared case-blind).
    Param& paramByName(const QString& name);

    // Runs before each open, before the parameters are bound.
    void setBeforeOpen(std::function<void(Query&)> hook) { m_beforeOpen = std::move(hook); }

    // Has the rows read forward (openForward, openCursor) come from a second connection of the
    // session, made without a new log-in, on a worker thread that reads them a batch ahead (see
    // ReadAheadCursor), or from several, each reading stretches of the rows where the engine
    // splits the statement (see Backend::splitInOrder); prepare runs on each first. Where the
    // engine makes no such connection, or it cannot be made, they are read on this query's
    // connection as before.
    void setReadAhead(std::function<void(Connection&)> prepare) { m_readAhead = std::move(prepare); }
    void stopReadingAhead() { m_readAhead.reset(); }

    void open();
    void openForward();
    // Has the query, opened forward after this, keep the rows it reads, so that it can go back to
    // any of them (prior, moveTo), as a preview goes back to a page's rows; its record count stays
    // the rows read so far.
    void setKeepsRowsRead(bool keeps) { m_keepsRowsRead = keeps; }
    bool keepsRowsRead() const { return m_keepsRowsRead; }
    // Runs the statement with the parameters' values now and hands its rows over, read forward,
    // to a caller that reads them straight from the engine (see RowReader); the query's own
    // rows and position stay as they are.
    std::unique_ptr<ResultCursor> openCursor();
    // The statement as the next open would hand it to the engine, with the parameters' values now.
    BoundStatement bound();
    // Reads the whole result of a query opened forward, staying on the row it stood on.
    void readWhole();
    bool isForward() const { return m_forward; }
    void close();
    bool isActive() const { return m_active; }
    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute();

    int recordCount() const { return m_forward ? m_read : int(m_rows.size()); }
    bool isEmpty() const { return recordCount() == 0; }
    // Zero-based current row; equal to recordCount() past the last row.
    int recNo() const { return m_current; }
    bool eof() const { return m_current >= recordCount(); }
    // A forward query runs its statement again to go back.
    void first();
    void next();
    void prior();
    void last() { m_current = std::max(0, recordCount() - 1); }
    void moveTo(int row);

    // Counts the opens of the query, for whoever keeps where its fields stand.
    int openings() const { return m_openings; }

    int fieldCount() const { return int(m_fields.size()); }
    const Field& field(int index) const { return m_fields.at(size_t(index)); }
    const Field& fieldByName(const QString& name) const;
    Field& fieldByName(const QString& name);
    const Field* findField(const QString& name) const;
    const std::vector<Field>& fields() const { return m_fields; }
    std::vector<Field>& fields() { return m_fields; }

    // Any row of a whole result; of a forward one, only the last row read, unless it keeps them.
    const QVariant& value(int row, int column) const;
    // The current row's value of a column; null when there is no current row.
    QVariant currentValue(int column) const;

private:
    std::unique_ptr<ResultCursor> run();
    std::unique_ptr<ResultCursor> runForward();
    void refreshParams();
    std::vector<Field> fieldsOf(const ResultCursor& cursor) const;
    // Converts the cursor's row (a ResultCursor's, or a kept one's) into row, which holds the
    // previous row's values or nothing.
    template <class Cells>
    void convertRow(const Cells& cursor, std::vector<QVariant>& row) const;
    void readForward();

    Connection* m_connection;  // the caller's; it outlives every query bound to it
    QStringList m_sql;
    std::vector<Param> m_params;
    std::function<void(Query&)> m_beforeOpen;
    std::optional<std::function<void(Connection&)>> m_readAhead;
    bool m_active = false;
    std::vector<Field> m_fields;
    // A whole result's rows; of a forward one, the row it stands on, converted.
    mutable std::vector<std::vector<QVariant>> m_rows;
    std::vector<CellRows> m_kept;  // the rows a forward query keeps
    mutable int m_convertedKept = -1;  // the kept row converted into the first of m_rows
    int m_current = 0;
    bool m_forward = false;
    bool m_keepsRowsRead = false;
    std::unique_ptr<ResultCursor> m_cursor;  // of a forward query, until its last row is read
    int m_read = 0;
    int m_openings = 0;
    // Each column's text as the engine gave it in the previous row, while that row's value came
    // from a text: the same bytes keep the converted value, shared, as a day's listing repeats
    // its descriptions row after row.
    mutable std::vector<QByteArray> m_previousText;
    mutable std::vector<bool> m_previousWasText;
};

}  // namespace r214::data
