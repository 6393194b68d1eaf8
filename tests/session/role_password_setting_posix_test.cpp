/*
 * Tests where the role password is read from and which settings files are refused, using POSIX
 * modes, FIFOs, links and file ownership. The fixture redirects the settings folder to a temporary
 * one, so each test arranges a file there, calls readRolePassword and checks either the value or
 * the error text. The file's password and the variable's differ, so the value returned tells its
 * source. A refusal is a data::Error whose message names the file.
 */
#include "data/error.h"
#include "session/role_password_setting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace r214;

namespace {

// Points the settings at a folder of the test's own and clears the variable; puts both back.
class RolePasswordSetting : public ::testing::Test {
protected:
    // The settings path follows XDG_CONFIG_HOME, and a password variable left over from the test
    // run would hide the file in every test.
    void SetUp() override {
        ASSERT_TRUE(qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()));
        ASSERT_TRUE(qunsetenv("R214_ROLE_PASSWORD"));
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
        qputenv("R214_ROLE_PASSWORD", m_savedPassword);
    }

    // Replaces the settings file and then gives it the exact permissions. They are set last
    // because the mode of a newly created file depends on the process's umask, and an existing
    // file keeps its old mode when truncated.
    void writeSettings(const QByteArray& text, QFileDevice::Permissions permissions) {
        const QString path = session::settingsFilePath();
        // Stops before writing if the redirection did not take effect, so the real settings of
        // whoever runs the tests are not overwritten.
        ASSERT_TRUE(path.startsWith(m_config.path()));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }

private:
    // Both values are read while the fixture is constructed, which is before SetUp changes the
    // environment.
    QByteArray m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    QByteArray m_savedPassword = qgetenv("R214_ROLE_PASSWORD");
    QTemporaryDir m_config;
};

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

TEST_F(RolePasswordSetting, TheVariableWinsAndAnEmptyOneFallsBackToTheFile) {
    writeSettings("[database]\nrole_password=FROMFILE1\n", ownerOnly);
    EXPECT_EQ(session::readRolePassword(), QStringLiteral("FROMFILE1"));
    qputenv("R214_ROLE_PASSWORD", "FROMENV1");
    EXPECT_EQ(session::readRolePassword(), QStringLiteral("FROMENV1"));
    // An empty variable counts as not set, so the file is used again.
    qputenv("R214_ROLE_PASSWORD", "");
    EXPECT_EQ(session::readRolePassword(), QStringLiteral("FROMFILE1"));
}

// Having no setting is an empty optional, not an error.
TEST_F(RolePasswordSetting, NoVariableAndNoFileIsNoSetting) { EXPECT_FALSE(session::readRolePassword()); }

TEST_F(RolePasswordSetting, AFileOthersCanReadOrChangeIsRefusedWithHowToFixIt) {
    struct Case {
        const char* name;
        QFileDevice::Permissions permissions;
        const char* mode;
    };
    // The mode is what the message must quote: 0600 for the owner plus 0040 and 0004 for reading
    // gives 0644, and 0600 plus 0002 gives 0602.
    const Case cases[] = {
        {"readable by everyone", ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther, "0644"},
        {"readable by the group", ownerOnly | QFileDevice::ReadGroup, "0640"},
        {"writable by others", ownerOnly | QFileDevice::WriteOther, "0602"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings("[database]\nrole_password=FROMFILE1\n", c.permissions);
        try {
            session::readRolePassword();
            ADD_FAILURE() << "the file was used";
        } catch (const data::Error& error) {
            const QString message = QString::fromUtf8(error.what());
            // The message has to give the path, the mode found and the command that corrects it,
            // but must not repeat the password.
            EXPECT_TRUE(message.contains(session::settingsFilePath())) << error.what();
            EXPECT_TRUE(message.contains(QLatin1String(c.mode))) << error.what();
            EXPECT_TRUE(message.contains(QStringLiteral("chmod 600"))) << error.what();
            EXPECT_FALSE(message.contains(QStringLiteral("FROMFILE1"))) << "the message shows the password";
        }
    }
    // The variable is the setting: the file is not even looked at.
    qputenv("R214_ROLE_PASSWORD", "FROMENV1");
    // The last case left the file at mode 0602, which was just refused, so getting a value here
    // shows that the file played no part.
    EXPECT_EQ(session::readRolePassword(), QStringLiteral("FROMENV1"));
}

TEST_F(RolePasswordSetting, AFileThatIsNotTheUsersOwnPrivateRegularFileIsRefused) {
    const QString path = session::settingsFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* says;
    };
    std::vector<Case> cases = {
        {"a FIFO, which would block the reader",
         [&] {
             // The FIFO has mode 0600, so a check of permissions alone would accept it, and
             // opening it for reading would wait for a writer. The path is cleared first because
             // mkfifo fails on an existing name.
             QFile::remove(path);
             ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         "não é um arquivo comum"},
        {"a link to a file everyone can read",
         [&] {
             // The permissions that count are those of the link's target, here 0644.
             QFile::remove(path);
             QFile target(folder + QStringLiteral("/elsewhere.ini"));
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             target.write("[database]\nrole_password=FROMFILE1\n");
             target.close();
             ASSERT_TRUE(target.setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
             ASSERT_TRUE(QFile::link(target.fileName(), path));
         },
         "chmod 600"},
        {"a private file in a folder others can write",
         [&] {
             // The file itself is 0600, but whoever can write in its folder can replace it, so the
             // folder's mode is checked too.
             writeSettings("[database]\nrole_password=FROMFILE1\n", ownerOnly);
             ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
         },
         "outros usuários podem alterar"},
    };
    if (geteuid() == 0)  // only root can give a file away
        cases.push_back({"a private file of another user",
                         [&] {
                             writeSettings("[database]\nrole_password=FROMFILE1\n", ownerOnly);
                             ASSERT_EQ(chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                         },
                         "pertence a outro usuário"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first cases do not create the folder themselves, and an earlier case may have left
        // it at 0777; each round therefore starts from an existing folder with mode 0700, so that
        // only the arranged condition can cause the refusal.
        QDir().mkpath(folder);
        chmod(QFile::encodeName(folder).constData(), 0700);
        c.arrange();
        try {
            session::readRolePassword();
            ADD_FAILURE() << "the file was used";
        } catch (const data::Error& error) {
            const QString message = QString::fromUtf8(error.what());
            EXPECT_TRUE(message.contains(path)) << error.what();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << error.what();
        }
        // Removes a link and not its target, and leaves the name free for the next case.
        QFile::remove(path);
    }
}
