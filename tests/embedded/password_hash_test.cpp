/*
 * Checks password hashing from the key derivation up to the stored text. pbkdf2Sha256 is compared
 * with known results, verifyPassword reads a stored text and derives the hash again with the
 * rounds and salt found in it, and hashPassword makes a new stored text. Unreadable texts are
 * answered with false, but a number of rounds above the bound is answered with an error.
 */
#include "data/error.h"
#include "embedded/password_hash.h"

#include <gtest/gtest.h>

using namespace r214::embedded;

// RFC 7914, section 11: the two published PBKDF2-HMAC-SHA256 vectors; then a password longer than
// a SHA-256 block (HMAC hashes it first), an empty one with an empty salt, and a length that ends
// inside a block.
TEST(PasswordHash, Pbkdf2MatchesThePublishedVectors) {
    struct Case {
        const char* name;
        QByteArray password;
        QByteArray salt;
        int rounds;
        // Also sets the length asked for, two digits to a byte: 128 digits ask for 64 bytes, two
        // SHA-256 blocks, and 80 digits ask for 40 bytes, one block and 8 bytes of the next. The
        // digits must be small letters, as toHex() writes them.
        QByteArray expectedHex;
    };
    const Case cases[] = {
        {"one round", "passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"80000 rounds", "Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        {"long password, 40 bytes", QByteArray(100, 'p'), "salt", 3,
         "f598272d35e2ca276ac07694cf01636c4d643ad3075956477cfdd83eda46d9f6ff98cc0164001b63"},
        {"empty password and salt", "", "", 2, "973a4e057fa81b65fbb25e02dce9adb3e960ff27e5cbcb18506387935bffeb77"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.rounds, int(c.expectedHex.size() / 2)).toHex(), c.expectedHex) << c.name;
}

// Hashes stored before, in catalogs that exist, keep logging in: same format, same output.
TEST(PasswordHash, StoredHashesVerifyOnlyTheirOwnPassword) {
    struct Case {
        const char* name;
        QString password;
        QString stored;
        bool accepted;
    };
    // Four parts separated by $: algorithm, rounds, salt and hash, the last two in Base64.
    const QString secret = QStringLiteral("pbkdf2-sha256$60000$AAECAwQFBgcICQoLDA0ODw==$AQ7CW6lg6AtO91KNFL9cEjAsJ6eANqP6w0r/+5NlCtc=");
    // Made with 1000 rounds, fewer than a new hash gets, so it verifies only if the rounds are
    // taken from the text itself.
    const QString cafe = QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$3lz/RBdSsdEEND1C5UGPVVI1YF25UA+NdN+veJf7EMo=");
    // The altered texts start from the accepted one and change a single part, so that part alone
    // decides. "$6e4$" equals 60000 as a floating-point number and must still be refused, and
    // section(u'$', 0, 2) keeps three parts and drops the hash.
    const Case cases[] = {
        {"stored hash, right password", QStringLiteral("secret"), secret, true},
        {"stored hash, wrong password", QStringLiteral("Secret"), secret, false},
        {"non-ASCII password as UTF-8", QStringLiteral("café"), cafe, true},
        {"other algorithm", QStringLiteral("secret"), QString(secret).replace(QStringLiteral("sha256"), QStringLiteral("sha1")), false},
        {"rounds not a number", QStringLiteral("secret"), QString(secret).replace(QStringLiteral("$60000$"), QStringLiteral("$6e4$")), false},
        {"zero rounds", QStringLiteral("secret"), QString(secret).replace(QStringLiteral("$60000$"), QStringLiteral("$0$")), false},
        {"negative rounds", QStringLiteral("secret"), QString(secret).replace(QStringLiteral("$60000$"), QStringLiteral("$-60000$")), false},
        {"missing part", QStringLiteral("secret"), secret.section(u'$', 0, 2), false},
        {"empty", QStringLiteral("secret"), QString(), false},
    };
    // A malformed text must give false; an exception would fail the test.
    for (const Case& c : cases) EXPECT_EQ(verifyPassword(c.password, c.stored), c.accepted) << c.name;

    const QString fresh = hashPassword(QStringLiteral("secret"));
    EXPECT_TRUE(fresh.startsWith(u"pbkdf2-sha256$60000$")) << "the work factor never drops";
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), fresh));
    // The same password is hashed twice, so equal texts would mean an equal salt.
    EXPECT_NE(hashPassword(QStringLiteral("secret")), fresh) << "every hash has a salt of its own";
}

// A crafted catalog asking for billions of rounds would hold the login for hours.
TEST(PasswordHash, RoundsBeyondTheBoundAreRefusedWithoutHashing) {
    // Salt and hash are those of the accepted text above, and the password is the right one, so
    // only the rounds can cause the refusal.
    const QString salt = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");
    const QString hash = QStringLiteral("AQ7CW6lg6AtO91KNFL9cEjAsJ6eANqP6w0r/+5NlCtc=");
    // 2147483647 is the largest 32-bit int and the last value does not fit in one. It must still
    // count as too many rounds and raise the error, not pass for a text that is no number, which
    // would give false.
    for (const QString& rounds : {QStringLiteral("1000001"), QStringLiteral("2147483647"), QStringLiteral("99999999999999")}) {
        const QString stored = QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(rounds, salt, hash);
        try {
            verifyPassword(QStringLiteral("secret"), stored);
            ADD_FAILURE() << "accepted " << rounds.toStdString() << " rounds";
        } catch (const r214::data::Error& error) {
            // The message has to quote the rounds as they stand in the text, even where they
            // overflow an int.
            EXPECT_TRUE(error.message().contains(rounds)) << error.message().toStdString();
        }
    }
}
