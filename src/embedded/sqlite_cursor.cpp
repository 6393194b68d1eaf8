#include "embedded/sqlite_cursor.h"

#include "data/error.h"

namespace r214::embedded {

SqliteCursor::SqliteCursor(sqlite3* db, SqliteCursors& openCursors, const QString& sql,
                           const std::vector<QVariant>& values)
    : m_db(db), m_openCursors(&openCursors) {
    const QByteArray text = sql.toUtf8();
    try {
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            throw data::Error::database(QString::fromUtf8(sqlite3_errmsg(m_db)));
        for (size_t i = 0; i < values.size(); ++i) bind(int(i) + 1, values[i]);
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

void SqliteCursor::bind(int position, const QVariant& value) {
    int result = SQLITE_OK;
    if (value.isNull()) {
        result = sqlite3_bind_null(m_statement, position);
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong: result = sqlite3_bind_int64(m_statement, position, value.toLongLong()); break;
        case QMetaType::Float:
        case QMetaType::Double: result = sqlite3_bind_double(m_statement, position, value.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            result = sqlite3_bind_blob64(m_statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            result = sqlite3_bind_text64(m_statement, position, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (result != SQLITE_OK) throw data::Error::database(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

bool SqliteCursor::step() {
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW: return true;
    case SQLITE_DONE: return false;
    default: throw data::Error::database(QString::fromUtf8(sqlite3_errmsg(m_db)));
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

QVariant SqliteCursor::value(int column) const {
    if (!m_statement) return {};
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(m_statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
    }
    default: return {};
    }
}

void SqliteCursors::releaseAll() {
    for (SqliteCursor* cursor : m_open) cursor->release();
    m_open.clear();
}

}  // namespace r214::embedded
