/*
 * Keeps one string, the zoom item, in the session's INI settings file, which both functions open
 * afresh on each call and which is written only when the value differs.
 */
#include "forms/preview_zoom_setting.h"

#include "data/error.h"
#include "session/role_password_setting.h"

#include <QFile>
#include <QSettings>

namespace r214::forms {

namespace {

const char* const settingsKey = "preview/zoom";

}  // namespace

QString readPreviewZoom() {
    const QSettings settings(session::settingsFilePath(), QSettings::IniFormat);
    return settings.value(QLatin1String(settingsKey)).toString();
}

void writePreviewZoom(const QString& item) {
    const QString path = session::settingsFilePath();
    {
        QSettings settings(path, QSettings::IniFormat);
        if (settings.value(QLatin1String(settingsKey)).toString() == item) return;
        settings.setValue(QLatin1String(settingsKey), item);
        // Writes now, so that a failure shows in status and can be thrown; the block then closes
        // the settings before the permissions are set.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw data::Error::file(QStringLiteral("Não foi possível gravar o arquivo de configurações %1.").arg(path));
    }
    // The file may hold the role password: it stays readable by its owner only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace r214::forms
