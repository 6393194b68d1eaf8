#include "session/database_engine.h"

#include "data/error.h"
#include "data/oracle_backend.h"
#include "embedded/embedded_backend.h"
#include "embedded/embedded_database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace r214::session {

namespace {

bool isEasyConnect(const QString& name) {
    static const QRegularExpression hostPort(QStringLiteral(R"(^(\[[^\]]*\]|[^\s/\\:]+):\d+(/.*)?$)"));
    return name.startsWith(QStringLiteral("//")) || hostPort.match(name).hasMatch();
}

bool isWrittenAsPath(const QString& name) {
    return QDir::isAbsolutePath(name) || name.startsWith(u'.') || name.startsWith(u'~');
}

}  // namespace

DatabaseEngine chooseDatabaseEngine(const QString& serverName) {
    if (serverName.trimmed().isEmpty())
        throw data::Error::userInput(QStringLiteral(
            "O SERVER NAME dos dados de conexão está vazio: informe o identificador de conexão do Oracle "
            "ou a pasta do banco de dados embutido."));
    if (isEasyConnect(serverName)) return DatabaseEngine::Oracle;
    if (isWrittenAsPath(serverName)) return DatabaseEngine::Embedded;
    if (QFileInfo(serverName).isDir() && QFileInfo::exists(embedded::catalogFilePath(serverName)))
        return DatabaseEngine::Embedded;
    return DatabaseEngine::Oracle;
}

std::unique_ptr<data::Backend> openBackend(const data::ConnectRequest& request) {
    const QString& name = request.database;
    if (chooseDatabaseEngine(name) == DatabaseEngine::Embedded)
        return embedded::openEmbeddedBackend(name, request.userName, request.password);
    try {
        return data::openOracleBackend(name, request.userName, request.password, request.qtConnectionName);
    } catch (const data::Error& error) {
        if (isEasyConnect(name)) throw;
        // A plain name went to Oracle because no embedded database is there; it may as well be a
        // mistyped folder, so both readings are told.
        const QString asFolder =
            embedded::folderProblem(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath()));
        throw data::Error(error.kind(),
                          QStringLiteral("Não foi possível abrir o servidor \"%1\". Como pasta de banco de dados "
                                         "embutido: %2. Como identificador de conexão Oracle: %3")
                              .arg(name, asFolder, error.message()));
    }
}

}  // namespace r214::session
