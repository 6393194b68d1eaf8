#include "session/database_engine.h"

#include "data/error.h"
#include "data/oracle_backend.h"
#include "embedded/embedded_backend.h"
#include "embedded/embedded_database.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace r214::session {

namespace {

// host:port or host:port/service, the host a name or a bracketed address. Read by hand: a
// second connection logs in on a worker thread, and under MinGW a thread that has run a regular
// expression crashes as it ends (see data::parseDeclaredType).
bool isHostAndPort(QStringView name) {
    qsizetype colon = -1;
    if (name.startsWith(u'[')) {
        const qsizetype close = name.indexOf(u']');
        if (close < 0 || close + 1 >= name.size() || name[close + 1] != u':') return false;
        colon = close + 1;
    } else {
        colon = name.indexOf(u':');
        if (colon <= 0) return false;
        for (QChar c : name.left(colon))
            if (c.isSpace() || c == u'/' || c == u'\\') return false;
    }
    const QStringView rest = name.mid(colon + 1);
    const qsizetype slash = rest.indexOf(u'/');
    const QStringView port = slash < 0 ? rest : rest.left(slash);
    return !port.isEmpty() && std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isEasyConnect(const QString& name) { return name.startsWith(QStringLiteral("//")) || isHostAndPort(name); }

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
