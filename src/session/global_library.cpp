/*
 * Sets up the main database connection and prepares each session on it. The constructor registers
 * the type mapping, the backend factory and the after-connect handler, so they are in place before
 * openSession opens the connection. The handler then enables the role, sets the NLS parameters and
 * selects the company, in that order. The company travels from openSession to the handler as the
 * connection parameter DEFAULT COMPANY.
 */
#include "session/global_library.h"

#include "data/error.h"
#include "data/query.h"
#include "data/secret.h"
#include "session/database_engine.h"
#include "session/role_password_setting.h"

#include <QLocale>

namespace r214::session {

std::vector<data::MapRule> mainConnectionMapRules() {
    using data::DataType;
    // The first number ranges of the three Bcd rules, 0 to 2, 3 to 4 and 5 to 8, do not overlap,
    // so no two of them compete.
    return {
        {DataType::FmtBcd, DataType::Double, 0, 38, 1, 38},
        {DataType::Bcd, DataType::SByte, 0, 2, 0, 0},
        {DataType::Bcd, DataType::Int16, 3, 4, 0, 0},
        {DataType::Bcd, DataType::Int32, 5, 8, 0, 0},
        {DataType::DateTime, DataType::DateTimeStamp},
    };
}

QString roleStatement(const std::optional<QString>& rolePassword) {
    if (!rolePassword)
        throw data::Error::userInput(QStringLiteral("A senha do papel VELDA_USER do banco de dados não está configurada: "
                                                    "defina R214_ROLE_PASSWORD ou role_password em %1.")
                                         .arg(settingsFilePath()));
    // The password becomes part of the statement text instead of a bound value, so it is checked
    // first: a double quote in it would end the quoted password early.
    if (!isValidRolePassword(*rolePassword))
        throw data::Error::userInput(QStringLiteral("A senha configurada do papel VELDA_USER do banco de dados deve ter "
                                                    "apenas letras e dígitos."));
    return QStringLiteral("SET ROLE VELDA_USER IDENTIFIED BY \"%1\"").arg(*rolePassword);
}

TGlobal_Library::TGlobal_Library(QObject* owner)
    : QObject(owner),
      m_settingsFile({settingsFilePath()}, QStringLiteral("o arquivo de configurações com a senha do papel do banco de dados")) {
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection.setDriverId(QStringLiteral("Ora"));
    DBXConnection.setMapRules(mainConnectionMapRules());
    DBXConnection.setBackendFactory(openBackend);
    DBXConnection.setAfterConnect([this](data::Connection& sender) { DBXConnectionAfterConnect(sender); });
    FormCreate();
}

void TGlobal_Library::FormCreate() { SQLconectionThreads.close(); }

void TGlobal_Library::DBXConnectionAfterConnect(data::Connection& Sender) {
    data::Query query(Sender);
    {
        // The block keeps the password and the statement holding it short-lived. The query gives
        // up its text before both strings are passed to forgetSecret.
        std::optional<QString> rolePassword = readRolePassword();
        QString statement = roleStatement(rolePassword);
        query.setSql({statement});
        query.execute();
        query.setSql({});
        data::forgetSecret(statement);
        if (rolePassword) data::forgetSecret(*rolePassword);
    }
    // The role is enabled first, so this call and the next run with its privileges.
    query.setSql({QStringLiteral("BEGIN VELDA.SET_NLS_PARAMETERS; END;")});
    query.execute();
    query.setSql({QStringLiteral("BEGIN VELDA.PKG_VELDA.SET_EMPRESA(:empresa); END;")});
    bool numeric = false;
    // The text is read by the default locale's rules: under Brazilian ones "1,5" is 1.5 and
    // "1.234" is 1234. A missing, empty or unreadable value selects company 0.
    const double company = QLocale().toDouble(Sender.param(QStringLiteral("DEFAULT COMPANY")).value_or(QString()).trimmed(), &numeric);
    query.paramByName(QStringLiteral("empresa")).setAsFloat(numeric ? company : 0.0);
    query.execute();
}

void TGlobal_Library::openSession(const QString& database, const QString& user, const QString& password,
                                  const QString& defaultCompany) {
    // The old session is closed before its settings change, and the company is stored before
    // open() because the after-connect handler reads it. An empty company removes the parameter,
    // or the previous session's value would be used again.
    DBXConnection.close();
    DBXConnection.setDatabase(database);
    DBXConnection.setUserName(user);
    DBXConnection.setPassword(password);
    if (defaultCompany.isEmpty())
        DBXConnection.removeParam(QStringLiteral("DEFAULT COMPANY"));
    else
        DBXConnection.setParam(QStringLiteral("DEFAULT COMPANY"), defaultCompany);
    DBXConnection.open();
}

// Changes the company on the server only; DEFAULT COMPANY keeps its value, so the after-connect
// handler would select that one again on a new connection.
void TGlobal_Library::SetEmpresa(double codigo_empresa) {
    data::Query query(DBXConnection);
    query.setSql({QStringLiteral("BEGIN VELDA.PKG_VELDA.SET_EMPRESA(:empresa); END;")});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    query.execute();
}

}  // namespace r214::session
