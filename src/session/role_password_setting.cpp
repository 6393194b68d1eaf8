/*
 * Finds the role's password, or makes one. The environment variable is asked first, then the
 * settings file, which must pass checkSecretFile() before it is read. ensureRolePassword() builds
 * on that lookup and creates the file when neither source holds a value.
 */
#include "session/role_password_setting.h"

#include "data/error.h"
#include "session/secret_file.h"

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
    // bounded(36) gives 0 to 35, an index into the 36 characters; system() draws from the
    // operating system's secure generator.
    for (int i = 0; i < 29; ++i) password += alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))];
    return password;
}

}  // namespace

QString settingsFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("r214/settings.ini"));
}

bool isValidRolePassword(const QString& password) {
    if (password.isEmpty()) return false;
    // The ranges are plain ASCII: an accented letter such as é is refused.
    for (QChar c : password)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    return true;
}

std::optional<QString> readRolePassword() {
    // An empty variable is no setting: a shell's "export R214_ROLE_PASSWORD=" must not hide the file.
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    if (!QFileInfo::exists(settingsFilePath())) return std::nullopt;
    // Throws before QSettings opens the file, so a refused file is never read.
    checkSecretFile(settingsFilePath(), QStringLiteral("a senha do papel do banco de dados"));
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
    // The permissions are narrowed while the file is still empty, before the password goes in.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw data::Error::file(QStringLiteral("Não foi possível gravar o arquivo de configurações %1.").arg(path));
    file.write(QStringLiteral("[database]\nrole_password=%1\n").arg(password).toUtf8());
    // commit() also reports a failed write() above, and a failure leaves whatever stood at the
    // path as it was.
    if (!file.commit())
        throw data::Error::file(QStringLiteral("Não foi possível gravar o arquivo de configurações %1.").arg(path));
    return password;
}

}  // namespace r214::session
