#include "session/secret_file.h"

#include "data/error.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace r214::session {

#ifndef Q_OS_WIN

namespace {

struct stat statusOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw data::Error::file(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path));
    return status;
}

}  // namespace

void checkSecretFile(const QString& path, const QString& holds) {
    // The target of a link is what gets read, so it is the target that must be private.
    const struct stat file = statusOf(path);
    if (!S_ISREG(file.st_mode))
        throw data::Error::userInput(QStringLiteral("O arquivo %1, que guarda %2, não é um arquivo comum; ele não será usado.")
                                         .arg(path, holds));
    if (file.st_uid != geteuid())
        throw data::Error::userInput(
            QStringLiteral("O arquivo %1, que guarda %2, pertence a outro usuário; ele não será usado. Use um arquivo seu.")
                .arg(path, holds));
    if (file.st_mode & (S_IRWXG | S_IRWXO))
        throw data::Error::userInput(
            QStringLiteral("O arquivo %1 guarda %2 e tem as permissões %3, que deixam outros usuários lê-lo ou alterá-lo; "
                           "ele não será usado. Restrinja o acesso ao dono com: chmod 600 '%1'")
                .arg(path, holds, QStringLiteral("0%1").arg(file.st_mode & 0777, 3, 8, QLatin1Char('0'))));
    // In a folder others may write, the file can be swapped for another between two runs; a
    // sticky folder such as /tmp lets no one but the owner remove or rename it.
    const QString folder = QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath();
    const struct stat parent = statusOf(folder);
    if ((parent.st_mode & (S_IWGRP | S_IWOTH)) && !(parent.st_mode & S_ISVTX))
        throw data::Error::userInput(
            QStringLiteral("O arquivo %1 guarda %2 e fica na pasta %3, que outros usuários podem alterar; ele não será "
                           "usado. Guarde-o numa pasta só sua.")
                .arg(path, holds, folder));
}

#else

void checkSecretFile(const QString&, const QString&) {}

#endif

}  // namespace r214::session
