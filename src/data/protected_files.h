#pragma once

#include <QString>
#include <QStringList>

namespace r214::data {

// Files that no output of the program may replace while it reads them: the files of every
// database a connection of the process has open, the settings that hold the role's password, a
// password file. Each is kept from outputs while its ProtectedFiles lives.
class ProtectedFiles {
public:
    // `what` says what the files are, as a message names them: "um arquivo do banco de dados aberto".
    ProtectedFiles(QStringList paths, QString what);
    ~ProtectedFiles();
    ProtectedFiles(const ProtectedFiles&) = delete;
    ProtectedFiles& operator=(const ProtectedFiles&) = delete;

    const QStringList& paths() const { return m_paths; }
    const QString& what() const { return m_what; }

private:
    QStringList m_paths;
    QString m_what;
};

// The one check every output makes before it writes `path`: throws a user-input error naming the
// file when it is one of the protected files. Files are compared by identity (see FileIdentity),
// so no other name of the file, a link or a path through "..", gets past; a protected file that
// does not exist yet (a journal the database engine makes beside its file) is matched by its
// name in the same folder.
void refuseProtectedFile(const QString& path);

}  // namespace r214::data
