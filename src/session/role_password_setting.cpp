#include "session/role_password_setting.h"

#include "data/error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace r214::session {

namespace {

const char* const environmentVariable = "R214_ROLE_PASSWORD";
const char* const settingsKey = "database/role_password";

QString randomPassword() {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString password;
    for (int i = 0; i < 29; ++i) password += alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))];
    return password;
}

// As ssh does with keys: a settings file that others can read or change has already given the
// password away, or may hold one planted by someone else, so it is refused, not used.
void refuseIfOpenToOthers(const QString& path) {
#ifndef Q_OS_WIN  // Windows guards the file with its access lists, which these bits do not show.
    using P = QFileDevice::Permission;
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    const auto digit = [&](P read, P write, P execute) {
        return (permissions.testFlag(read) ? 4 : 0) + (permissions.testFlag(write) ? 2 : 0) + (permissions.testFlag(execute) ? 1 : 0);
    };
    const int group = digit(P::ReadGroup, P::WriteGroup, P::ExeGroup);
    const int others = digit(P::ReadOther, P::WriteOther, P::ExeOther);
    if (group == 0 && others == 0) return;
    const QString mode = QStringLiteral("0%1%2%3").arg(digit(P::ReadOwner, P::WriteOwner, P::ExeOwner)).arg(group).arg(others);
    throw data::Error::userInput(
        QStringLiteral("O arquivo de configurações %1 guarda a senha do papel do banco de dados e tem as permissões %2, "
                       "que deixam outros usuários lê-lo ou alterá-lo; ele não será usado. Restrinja o acesso ao dono "
                       "com: chmod 600 '%1'")
            .arg(path, mode));
#else
    Q_UNUSED(path);
#endif
}

}  // namespace

QString settingsFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("r214/settings.ini"));
}

bool isValidRolePassword(const QString& password) {
    if (password.isEmpty()) return false;
    for (QChar c : password)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    return true;
}

std::optional<QString> readRolePassword() {
    // An empty variable is no setting: a shell's "export R214_ROLE_PASSWORD=" must not hide the file.
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    if (!QFileInfo::exists(settingsFilePath())) return std::nullopt;
    refuseIfOpenToOthers(settingsFilePath());
    const QSettings settings(settingsFilePath(), QSettings::IniFormat);
    const QString password = settings.value(QLatin1String(settingsKey)).toString();
    if (password.isEmpty()) return std::nullopt;
    return password;
}

QString ensureRolePassword() {
    if (auto existing = readRolePassword()) return *existing;
    const QString password = randomPassword();
    const QString path = settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw data::Error::file(QStringLiteral("Não foi possível gravar o arquivo de configurações %1.").arg(path));
    file.write(QStringLiteral("[database]\nrole_password=%1\n").arg(password).toUtf8());
    if (!file.commit())
        throw data::Error::file(QStringLiteral("Não foi possível gravar o arquivo de configurações %1.").arg(path));
    return password;
}

}  // namespace r214::session
