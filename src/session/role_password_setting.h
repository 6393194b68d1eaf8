#pragma once

#include <QString>
#include <optional>

namespace r214::session {

// The password that enables the suite's database role. It is a setting of the library, never
// part of the source or of the host's connection data: the environment variable
// R214_ROLE_PASSWORD when set and not empty, else the user's settings file. It is never logged or
// shown. Throws, naming the file and how to fix it, when others may read or change the file.
std::optional<QString> readRolePassword();

// Where the settings file lives: r214/settings.ini under the user's configuration folder.
QString settingsFilePath();

// Letters and digits only, as the role's password must be before it goes into a statement.
bool isValidRolePassword(const QString& password);

// The setting when there is one; otherwise a new random password of 29 upper-case letters and
// digits, stored in the settings file with owner-only permissions. Throws when it cannot be stored.
QString ensureRolePassword();

}  // namespace r214::session
