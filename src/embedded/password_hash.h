#pragma once

#include <QByteArray>
#include <QString>

namespace r214::embedded {

// Salted, deliberately slow password hashes (PBKDF2-HMAC-SHA256), stored as
// "pbkdf2-sha256$iterations$salt$hash" with salt and hash in base64.
QString hashPassword(const QString& password);

// False for a wrong password or a hash that is not of this format. Throws a file error when the
// hash asks for more rounds than maximumHashRounds: the catalog is data, and a crafted one must
// not be able to hold a login for minutes.
bool verifyPassword(const QString& password, const QString& storedHash);

// About a quarter of a second of hashing on a current machine; new hashes use far fewer.
inline constexpr int maximumHashRounds = 1'000'000;

// The first `length` bytes of PBKDF2-HMAC-SHA256 (RFC 8018).
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int rounds, int length);

}  // namespace r214::embedded
