/*
 * Runs statements on Oracle through Qt's SQL module. openOracleBackend picks a Qt driver,
 * registers a named connection and gives it to an OracleBackend, which removes that name when it
 * is destroyed. The backend takes a parameter's marker and its bound value from the same
 * oracleBinding, so the two agree, and run returns an OracleCursor whose statement has already
 * executed. Binding is by position: values must come in the order of their markers. A cursor works
 * on the backend's connection, so it must be gone before the backend is.
 */
#include "data/oracle_backend.h"

#include "data/error.h"
#include "data/odbc_drivers.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace r214::data {

namespace {

// A statement run through Qt's Oracle (or ODBC) driver.
class OracleCursor final : public ResultCursor {
public:
    OracleCursor(const QSqlDatabase& database, const QString& sql, const std::vector<QVariant>& values)
        : m_query(database) {
        // Has to come before exec: it frees the driver from caching the rows already passed, and
        // the cursor here only moves ahead.
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql)) throw Error::fromSql(m_query.lastError());
        for (const QVariant& value : values) m_query.addBindValue(value);
        if (!m_query.exec()) throw Error::fromSql(m_query.lastError());
        // Taken once the statement has run, as the columns of a result are known only then.
        m_record = m_query.record();
    }

    int columnCount() const override { return m_record.count(); }
    QString columnName(int column) const override { return m_record.fieldName(column); }
    ColumnType columnType(int column) const override {
        const QSqlField field = m_record.field(column);
        return oracleColumnType(field.metaType().id(), int(field.length()), int(field.precision()));
    }
    bool next() override {
        // A false next() means either the end or a failed fetch. Only lastError tells them apart;
        // without the check a broken read would pass for a shorter result.
        if (m_query.next()) return true;
        if (m_query.lastError().isValid()) throw Error::fromSql(m_query.lastError());
        return false;
    }
    QVariant value(int column) const override { return m_query.value(column); }
    int rowsAffected() const override { return m_query.numRowsAffected(); }

private:
    QSqlQuery m_query;
    QSqlRecord m_record;
};

class OracleBackend final : public Backend {
public:
    explicit OracleBackend(QSqlDatabase database) : m_database(std::move(database)) {}

    ~OracleBackend() override {
        // The order matters: the name is read while the handle still has one, and the member lets
        // go of the connection before removeDatabase, which expects it to be out of use.
        const QString name = m_database.connectionName();
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    QString translate(const QString& sql) override { return sql; }
    bool executeCommand(const QString&) override { return false; }

    QString marker(const Param& param) const override { return oracleBinding(param).marker; }
    QVariant bindValue(const Param& param) const override { return oracleBinding(param).value; }

    std::unique_ptr<ResultCursor> run(const QString& sql, const std::vector<QVariant>& values) override {
        return std::make_unique<OracleCursor>(m_database, sql, values);
    }

private:
    QSqlDatabase m_database;
};

}  // namespace

ColumnType oracleColumnType(int metaTypeId, int length, int precision) {
    switch (metaTypeId) {
    case QMetaType::QString: return {DataType::String, length, 0};
    case QMetaType::QDate:
    case QMetaType::QDateTime: return {DataType::DateTime, 0, 0};
    case QMetaType::QByteArray: return {DataType::Blob, 0, 0};
    case QMetaType::Int:
    case QMetaType::LongLong:
    // NUMBER(10,2) arrives as length 10 and precision 2 and gives FmtBcd; NUMBER(10) has precision
    // 0 and gives Bcd. The test is for non-zero, not positive, so -127 also gives FmtBcd.
    case QMetaType::Double: return {precision != 0 ? DataType::FmtBcd : DataType::Bcd, length, precision};
    default: return {};
    }
}

OracleBinding oracleBinding(const Param& param) {
    if (param.type() != ParamType::Date && param.type() != ParamType::DateTime) return {QStringLiteral("?"), param.value()};
    const QString marker = QStringLiteral("TO_DATE(?, 'YYYY-MM-DD HH24:MI:SS')");
    // The null is typed as a string because TO_DATE takes text, the same type a date that is
    // present is bound with.
    if (param.isNull()) return {marker, QVariant(QMetaType::fromType<QString>())};
    // The date and time as written, whatever zone the value carries: Oracle's DATE has none.
    return {marker, param.dateTimeText()};
}

QString chooseOracleDriver(const QStringList& availableDrivers) {
    if (availableDrivers.contains(u"QOCI")) return QStringLiteral("QOCI");
    if (availableDrivers.contains(u"QODBC")) return QStringLiteral("QODBC");
    throw Error::database(QStringLiteral(
        "Nenhum driver de banco de dados Oracle está instalado: instale o driver SQL Oracle do Qt (QOCI), "
        "ou o driver SQL ODBC do Qt (pacote Debian libqt6sql6-odbc) junto com um driver ODBC do Oracle."));
}

QString odbcConnectionString(const QString& connectIdentifier, const QString& odbcDriverName) {
    // Braces let a value hold a semicolon without ending its attribute; a closing brace inside is
    // doubled, so "a}b" becomes "{a}}b}".
    auto braced = [](QString value) { return u'{' + value.replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}'; };
    return QStringLiteral("DRIVER=%1;DBQ=%2").arg(braced(odbcDriverName), braced(connectIdentifier));
}

std::unique_ptr<Backend> openOracleBackend(const QString& connectIdentifier, const QString& user,
                                           const QString& password, const QString& qtConnectionName) {
    const QString driver = chooseOracleDriver(QSqlDatabase::drivers());
    // Known before Qt registers the connection, which a failure here would leave behind.
    const QString databaseName =
        driver == u"QODBC" ? odbcConnectionString(connectIdentifier, oracleOdbcDriver()) : connectIdentifier;
    QSqlDatabase database = QSqlDatabase::addDatabase(driver, qtConnectionName);
    database.setDatabaseName(databaseName);
    database.setUserName(user);
    database.setPassword(password);
    // Made before the open is tried, so that when open fails and this throws, the backend's
    // destructor unregisters the connection name.
    auto backend = std::make_unique<OracleBackend>(database);
    if (!database.open()) throw Error::fromSql(database.lastError());
    return backend;
}

}  // namespace r214::data
