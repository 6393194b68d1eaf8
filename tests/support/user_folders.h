#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace r214::testing {

// The user's folders as one test sees them: preferences apart from every other test's, and a
// documents folder that holds only what the test saved there. On POSIX both move to a folder of
// the test's own. Windows finds them through its shell, which no variable redirects: there the
// preferences are Qt's test-mode folder, emptied at both ends, and the documents folder is the
// user's own, left as the test found it.
class UserFolders {
public:
    UserFolders();
    ~UserFolders();
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    QString documents() const;
    // Leaves no preferences, whatever stood in the preferences' folder: a file or a folder.
    static void forgetPreferences();

private:
    QTemporaryDir home;
    QByteArray previousHome, previousConfig;
    QStringList documentsBefore;
};

}  // namespace r214::testing
