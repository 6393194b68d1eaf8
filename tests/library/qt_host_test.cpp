/*
 * Runs a Qt host as a separate process against the real shared library and compares everything it
 * prints, so a changed status, message, window count or call order fails the test. Each test
 * commits a fresh database and passes its folder in the connection data. One argument decides
 * whether the host makes a QApplication, which can open a window, or a QCoreApplication.
 */
#include "support/test_database.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The exit code means something only with NormalExit; a host that crashes while its application
// object is destroyed shows up in exitStatus.
struct HostRun {
    QProcess::ExitStatus exitStatus;
    int exitCode;
    QString output;
};

// Runs the Qt host against the real shared library.
HostRun runQtHost(const QString& application, const QString& connectionData) {
    QProcess host;
    host.start(QStringLiteral(R214_QT_HOST), {QStringLiteral(R214_SHARED_LIBRARY), application, connectionData});
    host.waitForFinished(60000);
    return {host.exitStatus(), host.exitCode(), QString::fromUtf8(host.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))};
}

QString connectionData(const r214::testing::TestDatabase& database) {
    return QStringLiteral("SERVER NAME=%1\r\nUSER NAME=TESTER\r\nPASSWORD=secret\r\nDEFAULT COMPANY=1").arg(database.folder());
}

}  // namespace

// The host's application object outlives the library: LibExit must take the open window with it,
// and nothing of the unloaded code may run when the application object goes.
TEST(QtHost, LibExitReleasesTheOpenWindowAndTheHostExitsNormallyAfterUnloading) {
    r214::testing::TestDatabase database;
    database.commit();
    const HostRun run = runQtHost(QStringLiteral("widgets"), connectionData(database));
    EXPECT_EQ(run.output, QStringLiteral("DBSyncXE 0 \nSetEmpresa 0 \nEx_F_RRastreabilidadeCaracterisitcasAbate 0 \n"
                                         "visible windows 1\nLibExit 0 \nwindows left 0\nunloaded\n"));
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(QtHost, AStartUpFailureIsReportedByEveryCall) {
    r214::testing::TestDatabase database;
    database.commit();
    const HostRun run = runQtHost(QStringLiteral("core"), connectionData(database));
    const QString reason = QStringLiteral("A biblioteca R214 precisa de uma aplicação com janelas (QApplication) no programa hospedeiro.");
    // One arg() call fills all four %1 marks with the same reason. The window counts are absent
    // because the host prints them only in widgets mode.
    EXPECT_EQ(run.output, QStringLiteral("DBSyncXE 1 %1\nSetEmpresa 1 %1\nEx_F_RRastreabilidadeCaracterisitcasAbate 1 %1\n"
                                         "LibExit 1 %1\nunloaded\n").arg(reason));
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
}
