#include "support/test_database.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the plain C host against the real shared library and returns what it printed.
QString runPlainHost(const QString& connectionData) {
    QProcess host;
    host.start(QStringLiteral(R214_PLAIN_HOST), {QStringLiteral(R214_SHARED_LIBRARY), connectionData});
    host.waitForFinished(60000);
    // The library's messages are UTF-8 whatever the system's code page; Windows ends the host's
    // printed lines with CR LF.
    return QString::fromUtf8(host.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

TEST(PlainHost, RunsTheWholeCallOrderTwiceAgainstTheSharedLibraryAndRefusesAStrayThread) {
    r214::testing::TestDatabase database;
    database.commit();
    const QString output = runPlainHost(
        QStringLiteral("SERVER NAME=%1\r\nUSER NAME=TESTER\r\nPASSWORD=secret\r\nDEFAULT COMPANY=1").arg(database.folder()));
    // The stray thread is refused with a message of its own, and the host's thread is unaffected;
    // once unloaded, the library loads and works again in the same process.
    const QString oneLoad = QStringLiteral("DBSyncXE 0 \nSetEmpresa 0 \n"
                                           "SetEmpresa (outra thread) 1 A biblioteca R214 só pode ser chamada pela thread que a "
                                           "carregou, a da interface do usuário.\n"
                                           "SetEmpresa 0 \nEx_F_RRastreabilidadeCaracterisitcasAbate 0 \n"
                                           "LibExit 0 \nunloaded\n");
    EXPECT_EQ(output, oneLoad + oneLoad);
}

TEST(PlainHost, SeesAFailedConnectionAsAStatusAndAMessage) {
    r214::testing::TestDatabase database;
    database.commit();
    const QString output =
        runPlainHost(QStringLiteral("SERVER NAME=%1\r\nUSER NAME=TESTER\r\nPASSWORD=wrong").arg(database.folder()));
    EXPECT_TRUE(output.startsWith(QStringLiteral("DBSyncXE 1 ORA-01017: nome do usuário/senha inválido; logon negado\n"))) << output.toStdString();
    EXPECT_TRUE(output.endsWith(QStringLiteral("LibExit 0 \nunloaded\n"))) << output.toStdString();
}

// A host passes the connection data in the system's 8-bit code page (on a Brazilian Windows,
// 1252): a user name and password with accents must reach the database as typed.
TEST(PlainHost, PassesAccentedConnectionDataInTheSystemCodePage) {
    r214::testing::TestDatabase database;
    database.builder().addUser(QStringLiteral("joão"), QStringLiteral("ação1"));
    database.builder().grantRole(QStringLiteral("joão"), QStringLiteral("VELDA_USER"));
    database.builder().permitCompany(QStringLiteral("joão"), 2);
    database.commit();
    const QString output = runPlainHost(
        QStringLiteral("SERVER NAME=%1\r\nUSER NAME=joão\r\nPASSWORD=ação1\r\nDEFAULT COMPANY=2").arg(database.folder()));
    EXPECT_TRUE(output.startsWith(QStringLiteral("DBSyncXE 0 \nSetEmpresa 0 \n"))) << output.toStdString();
}

