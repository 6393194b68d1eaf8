#include "support/test_database.h"

#include <QProcess>
#include <gtest/gtest.h>

// A host linked with the library releases it only as the process exits, after Qt has begun to
// destroy what it made at the library's start: the exit must still be clean.
TEST(LinkedHost, LeavesCleanlyWhenTheLibraryIsReleasedAtTheProcessExit) {
    r214::testing::TestDatabase database;
    database.commit();
    QProcess host;
    host.start(QStringLiteral(R214_LINKED_HOST),
               {QStringLiteral("SERVER NAME=%1\r\nUSER NAME=TESTER\r\nPASSWORD=secret").arg(database.folder()), QStringLiteral("1")});
    ASSERT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardOutput().toStdString();
}
