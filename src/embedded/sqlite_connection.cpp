#include "embedded/sqlite_connection.h"

#include "data/error.h"

#include <QFileInfo>
#include <QUrl>

namespace r214::embedded {

namespace {

// Long enough for a writer's ordinary commit, short enough that a user is not left waiting on a
// program that keeps the database locked.
constexpr int busyWaitMilliseconds = 5000;

}  // namespace

QString sqliteErrorMessage(sqlite3* db) {
    if (!db) return QStringLiteral("out of memory");
    // The engine's own words for this ("database is locked") read as if something were wrong with
    // the file, when another program is only writing to it.
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_BUSY)
        return QStringLiteral("O banco de dados embutido está ocupado: outro programa o está alterando há mais de %1 "
                              "segundos. Tente de novo em instantes.")
            .arg(busyWaitMilliseconds / 1000);
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void throwSqliteError(sqlite3* db) { throw data::Error::database(sqliteErrorMessage(db)); }

QString readOnlyFileUri(const QString& path) {
    return QStringLiteral("file:%1?mode=ro")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")));
}

namespace {

// The engine counts every allocation under one lock for all its connections, so the workers
// reading a listing's stretches side by side queue there. Nothing here reads those counts. Set
// before the engine starts, as the first connection opens; where the host of the library has
// started it already, the setting stays the host's.
void leaveAllocationsUncounted() {
    static const bool once = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)once;
}

}  // namespace

SqliteConnection::SqliteConnection(const QString& path, bool readOnly) {
    leaveAllocationsUncounted();
    // Each connection is used by the thread that made it, so the engine's locking on every call
    // is left out.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_URI |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        // The user knows the file by its path, not by the URI that opens it read-only.
        const QString shown = path.startsWith(u"file:") ? QUrl(path).toLocalFile() : path;
        throw data::Error::file(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(shown, message));
    }
    sqlite3_busy_timeout(m_db, busyWaitMilliseconds);
}

SqliteConnection::~SqliteConnection() { sqlite3_close(m_db); }

void SqliteConnection::exec(const QString& sql) {
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) throwSqliteError(m_db);
}

SqliteStatement::SqliteStatement(const SqliteConnection& connection, const QString& sql) : m_db(connection.handle()) {
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &m_statement, nullptr) != SQLITE_OK)
        throwSqliteError(m_db);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

namespace {

// A QVariant holding a null text, bytes or an invalid date is not null itself; Qt's drivers bind
// such values as NULL, and so do we.
bool isSqlNull(const QVariant& value) {
    if (value.isNull()) return true;
    switch (value.metaType().id()) {
    case QMetaType::QString: return value.toString().isNull();
    case QMetaType::QByteArray: return value.toByteArray().isNull();
    case QMetaType::QDate: return !value.toDate().isValid();
    case QMetaType::QDateTime: return !value.toDateTime().isValid();
    default: return false;
    }
}

}  // namespace

void bindValue(sqlite3* db, sqlite3_stmt* statement, int position, const QVariant& value) {
    int result = SQLITE_OK;
    switch (isSqlNull(value) ? QMetaType::UnknownType : value.metaType().id()) {
    case QMetaType::UnknownType: result = sqlite3_bind_null(statement, position); break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: result = sqlite3_bind_int64(statement, position, value.toLongLong()); break;
    case QMetaType::Float:
    case QMetaType::Double: result = sqlite3_bind_double(statement, position, value.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        result = sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        result = sqlite3_bind_text64(statement, position, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
    if (result != SQLITE_OK) throwSqliteError(db);
}

QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default: return {};
    }
}

void SqliteStatement::bind(int position, const QVariant& value) { bindValue(m_db, m_statement, position, value); }

bool SqliteStatement::step() {
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) {
        sqlite3_reset(m_statement);
        throwSqliteError(m_db);
    }
    return false;
}

void SqliteStatement::run() {
    while (step()) {
    }
    sqlite3_reset(m_statement);
}

QVariant SqliteStatement::column(int index) const { return columnValue(m_statement, index); }

}  // namespace r214::embedded
