/*
 * Turns a password into a text that can be stored, and checks a password against such a text, both
 * through one key derivation. The making side draws a fresh salt and writes it and the round count
 * beside the hash. The checking side reads both back and derives again with them, so hashes made
 * with another round count go on working. Nothing is derived or compared until the text's form and
 * its round count have been accepted.
 */
#include "embedded/password_hash.h"

#include "data/error.h"
#include "data/secret.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
// The plain SHA-256 state can be copied as a value; libcrypto's newer interfaces allocate and
// free a context for every copy, which was two thirds of a login.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace r214::embedded {

namespace {

constexpr int iterations = 60000;
constexpr int hashLength = 32;  // one SHA-256 block of PBKDF2 output

// Gathers the differences of all bytes before answering, so the time taken does not tell where the
// first mismatch stands.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference = char(difference | (a[i] ^ b[i]));
    return difference == 0;
}

}  // namespace

// HMAC's inner and outer hashes start from the key's two padded blocks; both states are made
// once, so each round costs two SHA-256 blocks and no more.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int rounds, int length) {
    unsigned char key[SHA256_CBLOCK] = {};
    // A password of 65 bytes or more gives way to its 32-byte digest; the zeros behind it fill the
    // block.
    if (password.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char*>(password.constData()), size_t(password.size()), key);
    else
        std::copy(password.begin(), password.end(), key);
    unsigned char pad[SHA256_CBLOCK];
    SHA256_CTX inner, outer, hash;
    for (int i = 0; i < SHA256_CBLOCK; ++i) pad[i] = key[i] ^ 0x36;
    SHA256_Init(&inner);
    SHA256_Update(&inner, pad, sizeof pad);
    for (int i = 0; i < SHA256_CBLOCK; ++i) pad[i] = key[i] ^ 0x5c;
    SHA256_Init(&outer);
    SHA256_Update(&outer, pad, sizeof pad);

    QByteArray result;
    unsigned char u[SHA256_DIGEST_LENGTH];
    unsigned char block[SHA256_DIGEST_LENGTH];
    // Block numbers start at 1 and go in big-endian. A length of 40 takes two passes, the second
    // adding only 8 bytes.
    for (quint32 index = 1; result.size() < length; ++index) {
        const unsigned char indexBytes[4] = {uchar(index >> 24), uchar(index >> 16), uchar(index >> 8), uchar(index)};
        hash = inner;
        SHA256_Update(&hash, salt.constData(), size_t(salt.size()));
        SHA256_Update(&hash, indexBytes, sizeof indexBytes);
        SHA256_Final(u, &hash);
        hash = outer;
        SHA256_Update(&hash, u, sizeof u);
        SHA256_Final(u, &hash);
        std::copy(std::begin(u), std::end(u), block);
        // Round 1, over the salt and the block number, is done above, so a count of one skips this
        // loop.
        for (int round = 1; round < rounds; ++round) {
            hash = inner;
            SHA256_Update(&hash, u, sizeof u);
            SHA256_Final(u, &hash);
            hash = outer;
            SHA256_Update(&hash, u, sizeof u);
            SHA256_Final(u, &hash);
            for (size_t i = 0; i < sizeof block; ++i) block[i] ^= u[i];
        }
        result.append(reinterpret_cast<const char*>(block), std::min<qsizetype>(sizeof block, length - result.size()));
    }
    // A plain memset here could be dropped by the compiler, since nothing reads these buffers
    // again.
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(&hash, sizeof hash);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(block, sizeof block);
    return result;
}

QString hashPassword(const QString& password) {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations, hashLength);
    // Base64 has no '$', so verifyPassword's split finds exactly four parts.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verifyPassword(const QString& password, const QString& storedHash) {
    const QStringList parts = storedHash.split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256") return false;
    bool ok = false;
    const qlonglong rounds = parts[1].toLongLong(&ok);
    if (!ok || rounds < 1) return false;
    // Checked before any hashing; it also makes sure that the cast to int below fits.
    if (rounds > maximumHashRounds)
        throw data::Error::file(
            QStringLiteral("O hash de senha do catálogo pede %1 iterações; o máximo aceito é %2.").arg(rounds).arg(maximumHashRounds));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    // A stored hash of any length but 32 bytes fails the comparison on its size.
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    QByteArray bytes = password.toUtf8();
    const bool equal = constantTimeEquals(pbkdf2Sha256(bytes, salt, int(rounds), hashLength), expected);
    data::forgetSecret(bytes);
    return equal;
}

}  // namespace r214::embedded
