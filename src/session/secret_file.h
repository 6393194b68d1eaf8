#pragma once

#include <QString>

namespace r214::session {

// A file that holds a password (the role password's settings file, the tool's password file) is
// read only when it is a regular file that its reader owns, that no one else may read or change,
// in a folder where no one else may replace it. As with ssh's keys and database clients'
// password files, a file others can read has already given the password away, and one others can
// change may hold a password planted by someone else. `holds` says what the file keeps, for the
// message. Throws a user-input error naming the file and how to put it right. On Windows the
// file's access lists guard it, which these checks do not see.
void checkSecretFile(const QString& path, const QString& holds);

}  // namespace r214::session
