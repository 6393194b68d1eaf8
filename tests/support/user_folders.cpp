/*
 * Sets up a test's folders at construction and undoes that at destruction. Windows deletes the
 * documents its first listing lacks; elsewhere two environment variables lead into a temporary
 * folder. Both change process-wide state, so overlapping lifetimes would disturb each other.
 */
#include "support/user_folders.h"

#include "session/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace r214::testing {

#ifdef _WIN32

UserFolders::UserFolders() {
    QStandardPaths::setTestModeEnabled(true);
    forgetPreferences();
    QDir().mkpath(documents());
    // Hidden entries count too: one left out here would look new to the destructor and be deleted.
    documentsBefore = QDir(documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

UserFolders::~UserFolders() {
    forgetPreferences();
    QDir folder(documents());
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (documentsBefore.contains(entry)) continue;
        // remove() fails on a folder, which then goes with its contents.
        if (!QFile::remove(folder.filePath(entry))) QDir(folder.filePath(entry)).removeRecursively();
    }
}

QString UserFolders::documents() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

#else

UserFolders::UserFolders() : previousHome(qgetenv("HOME")), previousConfig(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
}

UserFolders::~UserFolders() {
    qputenv("HOME", previousHome);
    qputenv("XDG_CONFIG_HOME", previousConfig);
}

QString UserFolders::documents() const {
    return home.filePath(QStringLiteral("Documents"));
}

#endif

void UserFolders::forgetPreferences() {
    const QString folder = QFileInfo(session::preferencesFilePath()).absolutePath();
    if (!QFile::remove(folder)) QDir(folder).removeRecursively();
    // Only the parent is made again, so the folder's own path stays free.
    QDir().mkpath(QFileInfo(folder).absolutePath());
}

}  // namespace r214::testing
