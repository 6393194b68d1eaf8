#include "embedded/password_hash.h"

#include "data/error.h"

#include <QRandomGenerator>
#include <QStringList>
#include <openssl/evp.h>

namespace r214::embedded {

namespace {

constexpr int iterations = 60000;
constexpr int hashLength = 32;  // one SHA-256 block of PBKDF2 output

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference = char(difference | (a[i] ^ b[i]));
    return difference == 0;
}

}  // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int rounds, int length) {
    // libcrypto keeps the HMAC's key schedule between rounds; building it anew for each round
    // made every login cost several times more than the rounds themselves.
    QByteArray result(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), rounds, EVP_sha256(), length, reinterpret_cast<unsigned char*>(result.data())) != 1)
        throw data::Error::internal(QStringLiteral("PKCS5_PBKDF2_HMAC failed"));
    return result;
}

QString hashPassword(const QString& password) {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations, hashLength);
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
    if (rounds > maximumHashRounds)
        throw data::Error::file(
            QStringLiteral("O hash de senha do catálogo pede %1 iterações; o máximo aceito é %2.").arg(rounds).arg(maximumHashRounds));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return constantTimeEquals(pbkdf2Sha256(password.toUtf8(), salt, int(rounds), hashLength), expected);
}

}  // namespace r214::embedded
