/*
 * Keeps small text settings in an INI file in the same folder as the settings file. It is opened
 * anew for each read or write, so the functions share no state in memory. The save folder is one
 * such setting, stored after a save and checked on disk before it is offered again.
 */
#include "session/preferences.h"

#include "session/role_password_setting.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace r214::session {

namespace {

const QString saveFolderKey = QStringLiteral("files/save_folder");

}  // namespace

QString preferencesFilePath() {
    return QFileInfo(settingsFilePath()).dir().filePath(QStringLiteral("preferences.ini"));
}

QString readPreference(const QString& key) {
    const QSettings preferences(preferencesFilePath(), QSettings::IniFormat);
    return preferences.value(key).toString();
}

void writePreference(const QString& key, const QString& value) {
    const QString path = preferencesFilePath();
    QSettings preferences(path, QSettings::IniFormat);
    // A missing key reads as empty, so an empty value for a key never kept writes nothing.
    if (preferences.value(key).toString() == value) return;
    preferences.setValue(key, value);
    // Writes now instead of in the destructor, so that status() below already knows of a failure.
    preferences.sync();
    if (preferences.status() != QSettings::NoError)
        qWarning().noquote() << QStringLiteral("A preferência %1 não foi gravada: não foi possível escrever em %2.")
                                    .arg(key, QDir::toNativeSeparators(path));
}

QString saveFolder() {
    const QString last = readPreference(saveFolderKey);
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::currentPath();
}

void rememberSaveFolder(const QString& savedFile) {
    writePreference(saveFolderKey, QFileInfo(savedFile).absolutePath());
}

}  // namespace r214::session
