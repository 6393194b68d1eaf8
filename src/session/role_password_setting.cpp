#include "session/role_password_setting.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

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
    if (qEnvironmentVariableIsSet(environmentVariable)) return qEnvironmentVariable(environmentVariable);
    if (!QFileInfo::exists(settingsFilePath())) return std::nullopt;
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
        throw std::runtime_error(QStringLiteral("Cannot write the settings file %1").arg(path).toStdString());
    file.write(QStringLiteral("[database]\nrole_password=%1\n").arg(password).toUtf8());
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the settings file %1").arg(path).toStdString());
    return password;
}

}  // namespace r214::session
