/*
 * Checks how a server name selects the embedded database or Oracle, and that a blank name is
 * refused with a message of its own. The choice depends on the form of the name and on what is on
 * disk, so the first test prepares folders and moves into a temporary one where relative names
 * resolve.
 */
#include "data/error.h"
#include "session/database_engine.h"
#include "support/test_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace r214;
using session::DatabaseEngine;

namespace {

// Runs the cases from inside a folder of the test's own, where relative names resolve.
class WorkingFolder {
public:
    // The old folder is noted before the move. The destructor goes back to it before the members
    // are destroyed, so the temporary folder is no longer the current one when it is removed.
    WorkingFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_folder.path()); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

}  // namespace

TEST(DatabaseEngine, ServerNameChoosesTheEmbeddedDatabaseOnlyForAFolderWithACatalogOrAPath) {
    r214::testing::TestDatabase suite;
    // Committed before catalog.sqlite is copied, so the copy is made from finished work.
    suite.commit();
    WorkingFolder here;
    ASSERT_TRUE(QDir(here.path()).mkdir(QStringLiteral("PLANTA")));  // a folder without a catalog
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("local/suite")));
    ASSERT_TRUE(QFile::copy(QDir(suite.folder()).filePath(QStringLiteral("catalog.sqlite")),
                            QStringLiteral("local/suite/catalog.sqlite")));
    struct Case {
        const char* name;
        QString serverName;
        DatabaseEngine engine;
    };
    // An absolute, "./" or "~/" path means Embedded even when nothing is there, so the mistake is
    // reported as a missing database. A bare relative name needs a catalog inside: local/suite has
    // one, while PLANTA exists as a folder without one and stays an Oracle alias.
    const Case cases[] = {
        {"absolute folder with a catalog", suite.folder(), DatabaseEngine::Embedded},
        {"relative folder with a catalog", QStringLiteral("local/suite"), DatabaseEngine::Embedded},
        {"absolute path that does not exist: reported as not found", suite.folder() + QStringLiteral("-missing"),
         DatabaseEngine::Embedded},
        {"absolute folder without a catalog: reported as no suite database", here.path(), DatabaseEngine::Embedded},
        {"explicitly relative path that does not exist", QStringLiteral("./missing"), DatabaseEngine::Embedded},
        {"path in the home folder", QStringLiteral("~/suite"), DatabaseEngine::Embedded},
        {"easy connect with //", QStringLiteral("//dbhost:1521/PLANTA"), DatabaseEngine::Oracle},
        {"easy connect with // and no port", QStringLiteral("//dbhost/PLANTA"), DatabaseEngine::Oracle},
        {"easy connect host:port/service", QStringLiteral("dbhost.example:1521/PLANTA"), DatabaseEngine::Oracle},
        {"easy connect host:port", QStringLiteral("10.0.0.5:1521"), DatabaseEngine::Oracle},
        {"easy connect with IPv6 host", QStringLiteral("[::1]:1521/PLANTA"), DatabaseEngine::Oracle},
        {"TNS alias", QStringLiteral("PRODUCAO"), DatabaseEngine::Oracle},
        {"TNS alias that is also a folder without a catalog", QStringLiteral("PLANTA"), DatabaseEngine::Oracle},
        {"host/service that is no folder", QStringLiteral("dbhost/PLANTA"), DatabaseEngine::Oracle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session::chooseDatabaseEngine(c.serverName), c.engine);
    }
}

TEST(DatabaseEngine, AnEmptyServerNameHasAMessageOfItsOwn) {
    // A null name and one made of blanks must both be refused.
    for (const QString& name : {QString(), QStringLiteral("  ")}) {
        try {
            session::chooseDatabaseEngine(name);
            // Reached when no exception was thrown, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << "an engine was chosen for '" << name.toStdString() << "'";
        } catch (const data::Error& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("SERVER NAME"))) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("vazio"))) << error.what();
        }
    }
}
