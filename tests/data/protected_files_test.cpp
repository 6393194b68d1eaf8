/*
 * Checks which output paths `data::refuseProtectedFile` turns down while some files are protected.
 * The first test builds a scratch folder with several names for one file and holds a
 * `ProtectedFiles` object for one block, so each path is tried both during and after protection.
 * The second gets its protection from an open embedded connection instead, and tries the
 * database's paths before and after `close()`.
 */
#include "data/error.h"
#include "data/protected_files.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace r214;

namespace {

// The two system calls take their arguments in opposite order: `CreateHardLinkW` wants the new
// name first, `::link` the existing file first. Either way the result is true on success, and
// `existing` must already be on disk.
bool makeHardLink(const QString& existing, const QString& link) {
#ifdef _WIN32
    return CreateHardLinkW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(link).utf16()),
                           reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(existing).utf16()), nullptr);
#else
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

// Turns the exception into a yes or no, and on the way checks that the error is of the user input
// kind and that its message opens with the path as the caller gave it. For `out/../db/kept.sqlite`
// the message must therefore keep the `..`, not show the resolved file.
bool refused(const QString& path) {
    try {
        data::refuseProtectedFile(path);
        return false;
    } catch (const data::Error& error) {
        EXPECT_EQ(error.kind(), data::ErrorKind::UserInput);
        EXPECT_TRUE(error.message().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" não será gravado: é o arquivo de teste ("))) << error.message().toStdString();
        return true;
    }
}

}  // namespace

// A protected file is known by what it is, not by how the output names it; one that does not
// exist yet is known by its name in its folder.
TEST(ProtectedFiles, AnOutputIsRefusedWhateverItCallsAProtectedFile) {
    QTemporaryDir place;
    const QDir dir(place.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("db")) && dir.mkpath(QStringLiteral("out")));
    QFile kept(dir.filePath(QStringLiteral("db/kept.sqlite")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    QFile other(dir.filePath(QStringLiteral("out/other.sqlite")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(makeHardLink(dir.filePath(QStringLiteral("db/kept.sqlite")), dir.filePath(QStringLiteral("out/hard.pdf"))));
#ifndef _WIN32
    // (On Windows, QFile::link makes a shortcut, a file of its own, not a symbolic link.)
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("db/kept.sqlite")), dir.filePath(QStringLiteral("out/symbolic.pdf"))));
    // The target is never created, so this link can only be matched through the name it points to.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("db/kept.sqlite-wal")), dir.filePath(QStringLiteral("out/dangling.pdf"))));
#endif

    struct Case {
        const char* meaning;
        const char* path;
        bool refused;
    };
    const Case cases[] = {
        {"the file by its name", "db/kept.sqlite", true},
        {"through ..", "out/../db/kept.sqlite", true},
        {"through a hard link", "out/hard.pdf", true},
        {"a companion not made yet", "db/kept.sqlite-wal", true},
#ifndef _WIN32
        {"through a symbolic link", "out/symbolic.pdf", true},
        {"a link to a companion not made yet", "out/dangling.pdf", true},
#endif
        {"another file", "out/other.sqlite", false},
        {"the same name in another folder", "out/kept.sqlite", false},
        {"a new file beside it", "db/r214.pdf", false},
    };
    {
        // Protection lasts as long as this object: the closing brace of the block ends it, and the
        // loop after the block relies on that.
        const data::ProtectedFiles protection({dir.filePath(QStringLiteral("db/kept.sqlite")), dir.filePath(QStringLiteral("db/kept.sqlite-wal"))},
                                              QStringLiteral("o arquivo de teste"));
        for (const Case& c : cases) EXPECT_EQ(refused(dir.filePath(QLatin1String(c.path))), c.refused) << c.meaning;
    }
    for (const Case& c : cases) EXPECT_FALSE(refused(dir.filePath(QLatin1String(c.path)))) << "once unprotected: " << c.meaning;
}

// An open connection to the embedded database keeps every file of it from outputs, until it closes.
TEST(ProtectedFiles, AnOpenEmbeddedConnectionKeepsItsDatabaseFiles) {
    r214::testing::TestDatabase database;
    database.commit();
    const QDir folder(database.folder());
    // Any `data::Error` counts as a refusal here; unlike `refused`, this checks neither kind nor
    // message.
    const auto refusedAt = [&folder](const QString& name) {
        try {
            data::refuseProtectedFile(folder.filePath(name));
            return false;
        } catch (const data::Error&) {
            return true;
        }
    };
    // Five databases with four suffixes each give 20 names; the empty suffix stands for the
    // database file itself.
    QStringList files;
    for (const char* name : {"catalog.sqlite", "VELDA_PEC.sqlite", "VELDA_FIS.sqlite", "VELDA_PCP.sqlite", "VELDA_MAT.sqlite"})
        for (const char* companion : {"", "-wal", "-shm", "-journal"}) files << QLatin1String(name) + QLatin1String(companion);

    auto connection = database.connect();
    QStringList expected;
    for (const QString& name : files) expected << folder.filePath(name);
    // Both lists are sorted because order does not matter, but a missing, extra or repeated path
    // still fails the comparison.
    QStringList given = connection->databaseFiles();
    given.sort();
    expected.sort();
    EXPECT_EQ(given, expected);
    for (const QString& name : files) EXPECT_TRUE(refusedAt(name)) << name.toStdString();
    EXPECT_FALSE(refusedAt(QStringLiteral("r214.pdf")));
    // The connection object outlives this call, so the checks below show that closing alone lifts
    // the protection, without destroying the object.
    connection->close();
    for (const QString& name : files) EXPECT_FALSE(refusedAt(name)) << name.toStdString();
}
