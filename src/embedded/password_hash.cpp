#include "embedded/password_hash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <QtEndian>

namespace r214::embedded {

namespace {

constexpr int iterations = 60000;
constexpr int hashLength = 32;  // one SHA-256 block of PBKDF2 output

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int rounds) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray blockIndex(4, '\0');
    qToBigEndian<quint32>(1, blockIndex.data());
    mac.addData(salt + blockIndex);
    QByteArray u = mac.result();
    QByteArray result = u;
    for (int round = 1; round < rounds; ++round) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int i = 0; i < hashLength; ++i) result[i] = char(result[i] ^ u[i]);
    }
    return result;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference = char(difference | (a[i] ^ b[i]));
    return difference == 0;
}

}  // namespace

QString hashPassword(const QString& password) {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verifyPassword(const QString& password, const QString& storedHash) {
    const QStringList parts = storedHash.split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256") return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds < 1) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return constantTimeEquals(pbkdf2Sha256(password.toUtf8(), salt, rounds), expected);
}

}  // namespace r214::embedded
