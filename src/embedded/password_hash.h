#pragma once

#include <QString>

namespace r214::embedded {

// Salted, deliberately slow password hashes (PBKDF2-HMAC-SHA256), stored as
// "pbkdf2-sha256$iterations$salt$hash" with salt and hash in base64.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& storedHash);

}  // namespace r214::embedded
