/*
 * Checks that saving a file either puts the whole new content under its name or leaves what was
 * there before, with no stray temporary beside it. The saving code is first driven with plain
 * bytes, through a callback or a device written piece by piece, and then by reports going to a
 * PDF, to page images and to a printer. Failures are provoked by a callback that throws, a lowered
 * file-size limit or /dev/full. Afterwards the tests compare the bytes and the folder's listing
 * with what they had planted in a QTemporaryDir.
 */
#include "data/error.h"
#include "report/devices.h"
#include "report/saved_file.h"
#include "rows_pipeline.h"
#include "support/build_machine_readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace r214::report;
using r214::testing::RowsPipeline;

namespace {

// Boxes and band heights are whole micrometres, so 17 * mm is 17000.
constexpr int mm = 1000;

// A listing of numbered rows, ten to a page, that makes a PDF of some tens of kilobytes.
struct Listing {
    // Declared before the report that points at it, so it is destroyed after it. A copied Listing
    // would still point at the first one's pipeline, so each is built in place.
    RowsPipeline pipeline;
    Report report;

    explicit Listing(int rows) : pipeline(numbered(rows)) {
        report.pipeline = &pipeline;
        report.header.height = 20 * mm;
        report.header.add(Label{.name = "title", .caption = "Listagem", .box = {0, 0, 80 * mm, 6 * mm}});
        report.detail.height = 17 * mm;
        report.detail.add(DataField{.name = "n", .field = "N", .box = {0, 0, 20 * mm, 5 * mm}});
        report.detail.add(DataField{.name = "nome", .field = "NOME", .box = {30 * mm, 0, 80 * mm, 5 * mm}});
    }

    // Rows count from 1; N is stored as a number and NOME as text. A count of 0 gives no rows.
    static std::vector<QVariantMap> numbered(int count) {
        std::vector<QVariantMap> rows;
        for (int i = 1; i <= count; ++i) rows.push_back({{"N", i}, {"NOME", QStringLiteral("linha número %1").arg(i)}});
        return rows;
    }
};

#ifndef _WIN32
// While it lives, the process may write no file beyond `bytes` (a full disk, as far as the
// writer can tell: writes past it fail with EFBIG instead of a signal).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit drops, because its default action ends the process. Once
    // ignored, the write returns an error that the code under test can report.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        // The soft limit alone moves. The hard limit stays as saved, so the destructor can raise
        // the soft one again without privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in the opposite order: the limit goes back up before the signal gets its old handler,
    // so no write meets the low limit with the signal active. Both are process-wide, so keep the
    // scope tight around the write under test.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

#endif

// A file that cannot be opened reads as empty, just like an empty one. Comparing with bytes known
// to be non-empty tells the two apart.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper alone, so after a failed open the calling test goes on. The
// bytes are flushed when the QFile closes at the end of the scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden files are listed too, so a temporary whose name starts with a dot shows up; folders are
// left out.
QStringList entries(const QTemporaryDir& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

#ifndef _WIN32
// stat follows symbolic links, so the answer is about the node the path leads to. A path that
// cannot be examined counts as no device.
bool isCharacterDevice(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}
#endif

// Reads the count from pdfinfo's "Pages:" line, whose six leading characters mid(6) skips: "Pages:
// 2" gives 2. The result is -1 when the tool cannot run, takes over 30 seconds, fails or prints no
// such line.
int pdfPageCount(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000) || info.exitCode() != 0) return -1;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace

#ifndef _WIN32
// A full disk is played by a POSIX file-size limit, and devices are POSIX files.
TEST(SaveFile, AFailedWriteLeavesThePreviousFileAndNoTemporary) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    writeFile(path, "previous good file");

    // The writer fails itself...
    EXPECT_THROW(saveFile(path, [](QIODevice& device) {
                     // Bytes go out before the throw, so the failure meets a part-written file,
                     // and the callback's own exception has to reach the caller.
                     device.write("half of it");
                     throw std::runtime_error("interrupted");
                 }),
                 std::runtime_error);
    EXPECT_EQ(contents(path), QByteArray("previous good file"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("report.pdf")});

    // ...or the disk refuses the bytes.
    {
        // 256 KiB are written against a room of 64 KiB. The callback ignores what write returns,
        // so saveFile has to notice the failure itself. The inner scope lifts the limit before the
        // last save runs.
        FileSizeLimit limit(64 * 1024);
        try {
            saveFile(path, [](QIODevice& device) { device.write(QByteArray(256 * 1024, 'x')); });
            ADD_FAILURE() << "a write beyond the disk's room was reported as done";
        } catch (const r214::data::Error& error) {
            // The message has to name the path the caller asked for, not that of a temporary.
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Não foi possível gravar %1: ").arg(path)))
                << error.what();
        }
    }
    EXPECT_EQ(contents(path), QByteArray("previous good file"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("report.pdf")});

    // The two failures must leave nothing behind that blocks the next save.
    saveFile(path, [](QIODevice& device) { device.write("new file"); });
    EXPECT_EQ(contents(path), QByteArray("new file"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("report.pdf")});
}

TEST(SaveFile, WritesADeviceDirectlyAndChecksEveryByte) {
    // On Linux /dev/full can be opened for writing but refuses the bytes with ENOSPC. Eight bytes
    // can wait in a buffer until the flush, so an error that comes that late has to be caught too.
    EXPECT_THROW(saveFile(QStringLiteral("/dev/full"), [](QIODevice& device) { device.write("anything"); }),
                 r214::data::Error);
    // The device node is written, never replaced by a renamed temporary.
    EXPECT_TRUE(isCharacterDevice("/dev/full"));
    saveFile(QStringLiteral("/dev/null"), [](QIODevice& device) { device.write(QByteArray(100000, 'x')); });
    EXPECT_TRUE(isCharacterDevice("/dev/null"));
}
#endif

// A file written a part at a time, as an export writes its rows, appears only when committed;
// given up before that, at any point, it leaves the old file and no temporary.
TEST(SavingFile, AppearsWhenCommittedAndGivenUpLeavesTheOldFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r214.csv"));
    writeFile(path, "previous export");
    {
        // Each row is 22 bytes, so 2.2 MB pass through the device, enough to reach the disk before
        // the end. Leaving the scope without commit() is the giving up.
        SavingFile file(path);
        for (int row = 0; row < 100000; ++row) file.device().write("a row of the listing\r\n");
        EXPECT_EQ(contents(path), QByteArray("previous export"));
    }
    EXPECT_EQ(contents(path), QByteArray("previous export"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("r214.csv")});

    SavingFile file(path);
    for (int row = 0; row < 100000; ++row) file.device().write("a row of the listing\r\n");
    EXPECT_EQ(contents(path), QByteArray("previous export"));
    // The object is still alive when the contents are read below, so commit() itself, not the
    // destructor, has to put the whole file in place.
    file.commit();
    EXPECT_EQ(contents(path), QByteArray("a row of the listing\r\n").repeated(100000));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("r214.csv")});
}

TEST(SaveFile, RefusesAFolderWithoutTouchingIt) {
    QTemporaryDir folder;
    // The target is itself an existing folder; it has to stay one, with no temporary left inside
    // it.
    EXPECT_THROW(saveFile(folder.path(), [](QIODevice& device) { device.write("x"); }), r214::data::Error);
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
    EXPECT_TRUE(entries(folder).isEmpty());
}

#ifndef _WIN32
// A full disk is played by a POSIX file-size limit, and devices are POSIX files.
TEST(Devices, APdfThatCannotBeWrittenIsAnErrorAndTheOldFileStays) {
    // One listing serves both writes, so the second has to start again from the first row wherever
    // the failed one stopped.
    Listing listing(40);
    EXPECT_THROW(writePdf(listing.report, QStringLiteral("/dev/full")), r214::data::Error);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r214.pdf"));
    writeFile(path, "previous good file");
    {
        FileSizeLimit limit(4 * 1024);
        EXPECT_THROW(writePdf(listing.report, path), r214::data::Error);
    }
    EXPECT_EQ(contents(path), QByteArray("previous good file"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("r214.pdf")});
}

TEST(Devices, PageImagesThatCannotBeWrittenLeaveNoTruncatedPage) {
    Listing listing(40);
    QTemporaryDir folder;
    {
        FileSizeLimit limit(4 * 1024);
        // A try block instead of EXPECT_THROW, because the message is examined as well;
        // ADD_FAILURE covers a run that returns normally.
        try {
            writePngPages(listing.report, folder.path(), 80);
            ADD_FAILURE() << "written";
        } catch (const r214::data::Error& error) {
            // Named as the user knows it.
            const QString page = folder.filePath(QStringLiteral("page-001.png"));
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Não foi possível gravar %1:").arg(page)))
                << error.message().toStdString();
        }
    }
    // AllEntries counts folders as well as files, so a temporary folder left behind fails this
    // too.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << entries(folder).join(u' ').toStdString();
}
#endif

TEST(Devices, PageImagesOfARunReplaceTheFoldersAndAnEarlierRunsLastPagesGo) {
    QTemporaryDir folder;
    // Neither name has a number after "page-", so the removal of old pages has to pass both by.
    writeFile(folder.filePath(QStringLiteral("notas.txt")), "kept");
    writeFile(folder.filePath(QStringLiteral("page-capa.png")), "kept");
    Listing longer(40);
    const int longerPages = writePngPages(longer.report, folder.path(), 30);
    Listing shorter(15);
    const int shorterPages = writePngPages(shorter.report, folder.path(), 30);
    // Without surplus pages from the longer run there would be nothing to remove, and the listing
    // below would prove nothing.
    ASSERT_GT(longerPages, shorterPages);

    QStringList expected{QStringLiteral("notas.txt"), QStringLiteral("page-capa.png")};
    // Page numbers are padded to three digits: page 2 is page-002.png.
    for (int page = 1; page <= shorterPages; ++page) expected << QStringLiteral("page-%1.png").arg(page, 3, 10, QLatin1Char('0'));
    // entryList returns the names sorted, so the expected list has to be in the same order.
    expected.sort();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), expected);
    // The pages are the shorter run's own, as it writes them into an empty folder.
    QTemporaryDir fresh;
    writePngPages(shorter.report, fresh.path(), 30);
    for (int page = 1; page <= shorterPages; ++page) {
        const QString name = QStringLiteral("page-%1.png").arg(page, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(contents(folder.filePath(name)), contents(fresh.filePath(name))) << name.toStdString();
    }
}

TEST(Devices, APageImageRunThatFailsLeavesTheFolderAsItFoundIt) {
    QTemporaryDir folder;
    Listing earlier(40);
    writePngPages(earlier.report, folder.path(), 30);
    const QStringList names = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    std::map<QString, QByteArray> before;
    for (const QString& name : names) before[name] = contents(folder.filePath(name));

    // Another listing that fails at its third page, two pages written: the disk filled up.
    Listing failing(30);
    // Rows 1 to 30 are the same in both listings, so without another title a page of the failed
    // run could equal the old one and its replacement would go unnoticed.
    failing.report.element<Label>(QStringLiteral("title")).caption = QStringLiteral("Outra listagem");
    // Captured by reference, so the counter has to outlive the run; the hook's third call throws.
    int headers = 0;
    failing.report.header.beforePrint = [&headers] {
        if (++headers == 3) throw r214::data::Error::file(QStringLiteral("Não há mais espaço no dispositivo"));
    };
    EXPECT_THROW(writePngPages(failing.report, folder.path(), 30), r214::data::Error);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    // The names alone would not show a page overwritten in place, so the bytes are compared as
    // well.
    for (const QString& name : names) EXPECT_EQ(contents(folder.filePath(name)), before[name]) << name.toStdString();
}

TEST(Devices, PrintingToAFileWritesTheRangeOrFailsAsAnError) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    Listing listing(40);
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // Both ends count, so pages 2 to 3 make two pages, in the return value as in the file.
    printer.setFromTo(2, 3);
    EXPECT_EQ(printReport(listing.report, printer), 2);
    EXPECT_EQ(pdfPageCount(folder.filePath(QStringLiteral("printed.pdf"))), 2);
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("printed.pdf")});

    // The output name alone changes; the printer keeps its range, so the error comes from the
    // device.
    printer.setOutputFileName(QStringLiteral("/dev/full"));
    EXPECT_THROW(printReport(listing.report, printer), r214::data::Error);
}
