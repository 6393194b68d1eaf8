#include "embedded/sqlite_cursor.h"

#include "data/error.h"
#include "embedded/sqlite_connection.h"

#include <cstring>

namespace r214::embedded {

namespace {

// Whether the text after the first statement holds another one (or what is no statement at all);
// blanks, semicolons and comments are no statement.
bool holdsMore(sqlite3* db, const char* rest) {
    if (!rest || std::strspn(rest, " \t\r\n;") == std::strlen(rest)) return false;
    sqlite3_stmt* next = nullptr;
    const int result = sqlite3_prepare_v2(db, rest, -1, &next, nullptr);
    sqlite3_finalize(next);
    return result != SQLITE_OK || next != nullptr;
}

}  // namespace

SqliteCursor::SqliteCursor(sqlite3* db, SqliteCursors& openCursors, const QString& sql,
                           const std::vector<QVariant>& values)
    : m_db(db), m_openCursors(&openCursors) {
    const QByteArray text = sql.toUtf8();
    try {
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, &rest) != SQLITE_OK)
            throwSqliteError(m_db);
        // As on Oracle, one statement at a time: what follows the first would be dropped unseen.
        if (!m_statement || holdsMore(m_db, rest))
            throw data::Error::database(m_statement ? QStringLiteral("Só um comando SQL pode ser executado de cada vez.")
                                                    : QStringLiteral("O comando SQL está vazio."));
        for (size_t i = 0; i < values.size(); ++i) bindValue(m_db, m_statement, int(i) + 1, values[i]);
        m_firstRowWaiting = step();
    } catch (...) {
        sqlite3_finalize(m_statement);
        throw;
    }
    m_changes = sqlite3_changes(m_db);
    m_openCursors->add(this);
}

SqliteCursor::~SqliteCursor() {
    if (m_openCursors) m_openCursors->remove(this);
    sqlite3_finalize(m_statement);
}

void SqliteCursor::release() {
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_openCursors = nullptr;
}

bool SqliteCursor::step() {
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW: return true;
    case SQLITE_DONE: return false;
    default: throwSqliteError(m_db);
    }
}

int SqliteCursor::columnCount() const { return m_statement ? sqlite3_column_count(m_statement) : 0; }

// Qt's driver names columns without the double quotes of quoted identifiers; so do we.
QString SqliteCursor::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement, column)).remove(u'"');
}

data::ColumnType SqliteCursor::columnType(int column) const {
    const char* declared = sqlite3_column_decltype(m_statement, column);
    return data::parseDeclaredType(QString::fromUtf8(declared ? declared : ""));
}

bool SqliteCursor::next() {
    if (!m_statement)
        throw data::Error::database(QStringLiteral("A conexão com o banco de dados foi fechada durante a leitura."));
    if (m_firstRowWaiting) {
        m_firstRowWaiting = false;
        return true;
    }
    return step();
}

QVariant SqliteCursor::value(int column) const { return m_statement ? columnValue(m_statement, column) : QVariant(); }

data::CellView SqliteCursor::cell(int column) const {
    using Kind = data::CellView::Kind;
    if (!m_statement) return {Kind::Null};
    // The column's value is looked up once, not once for its type, its bytes and its size: the
    // connection is used by one thread, so the value needs none of the engine's locking.
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return {Kind::Null};
    case SQLITE_INTEGER: return {Kind::Integer, sqlite3_value_int64(value)};
    case SQLITE_FLOAT: return {Kind::Real, 0, sqlite3_value_double(value)};
    case SQLITE_TEXT: {
        // The engine ends its texts with a NUL.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return {Kind::Text, 0, 0, QByteArrayView(text, sqlite3_value_bytes(value))};
    }
    default: return {};
    }
}

// A text read from a table stands in the engine's page without a NUL after it: asked for as text,
// the engine copies it to add one; as a blob, the same UTF-8 bytes (every schema of a connection
// has the main database's encoding) come as they stand.
data::CellView SqliteCursor::cellToCopy(int column) const {
    if (!m_statement) return {data::CellView::Kind::Null};
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    if (sqlite3_value_type(value) != SQLITE_TEXT) return cell(column);
    const int size = sqlite3_value_bytes(value);
    return {data::CellView::Kind::Text, 0, 0,
            QByteArrayView(size ? static_cast<const char*>(sqlite3_value_blob(value)) : "", size)};
}

void SqliteCursors::releaseAll() {
    for (SqliteCursor* cursor : m_open) cursor->release();
    m_open.clear();
}

}  // namespace r214::embedded
