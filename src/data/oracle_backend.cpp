#include "data/oracle_backend.h"

#include "data/database_error.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace r214::data {

namespace {

class OracleBackend final : public Backend {
public:
    explicit OracleBackend(QSqlDatabase database) : m_database(std::move(database)) {}

    ~OracleBackend() override {
        const QString name = m_database.connectionName();
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    QSqlDatabase database() const override { return m_database; }
    QString translate(const QString& sql) override { return sql; }
    bool executeCommand(const QString&) override { return false; }

    QVariant bindValue(const Param& param) const override {
        if (param.type() == ParamType::Date && !param.isNull()) return param.value().toDate().startOfDay();
        return param.value();
    }

    ColumnType columnType(const QSqlQuery& query, int column) const override {
        const QSqlField field = query.record().field(column);
        switch (field.metaType().id()) {
        case QMetaType::QString: return {DataType::String, int(field.length()), 0};
        case QMetaType::QDate:
        case QMetaType::QDateTime: return {DataType::DateTime, 0, 0};
        case QMetaType::QByteArray: return {DataType::Blob, 0, 0};
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return {field.precision() > 0 ? DataType::FmtBcd : DataType::Bcd, int(field.length()),
                    int(field.precision())};
        default: return {};
        }
    }

private:
    QSqlDatabase m_database;
};

}  // namespace

QString chooseOracleDriver(const QStringList& availableDrivers) {
    if (availableDrivers.contains(u"QOCI")) return QStringLiteral("QOCI");
    if (availableDrivers.contains(u"QODBC")) return QStringLiteral("QODBC");
    throw DatabaseError(QStringLiteral(
        "No Oracle database driver is installed: install Qt's Oracle SQL driver (QOCI), or Qt's "
        "ODBC SQL driver (Debian package libqt6sql6-odbc) together with an Oracle ODBC driver."));
}

QString odbcConnectionString(const QString& connectIdentifier, const QString& odbcDriverName) {
    auto braced = [](QString value) { return u'{' + value.replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}'; };
    return QStringLiteral("DRIVER=%1;DBQ=%2").arg(braced(odbcDriverName), braced(connectIdentifier));
}

std::unique_ptr<Backend> openOracleBackend(const QString& connectIdentifier, const QString& user,
                                           const QString& password, const QString& qtConnectionName) {
    const QString driver = chooseOracleDriver(QSqlDatabase::drivers());
    QSqlDatabase database = QSqlDatabase::addDatabase(driver, qtConnectionName);
    if (driver == u"QODBC") {
        const QString odbcDriver = qEnvironmentVariable("R214_ODBC_DRIVER", QStringLiteral("Oracle"));
        database.setDatabaseName(odbcConnectionString(connectIdentifier, odbcDriver));
    } else {
        database.setDatabaseName(connectIdentifier);
    }
    database.setUserName(user);
    database.setPassword(password);
    auto backend = std::make_unique<OracleBackend>(database);
    if (!database.open()) {
        const QSqlError error = database.lastError();
        throw DatabaseError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }
    return backend;
}

}  // namespace r214::data
