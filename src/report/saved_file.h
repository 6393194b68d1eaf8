#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QFileDevice;
class QIODevice;

namespace r214::report {

// Writes the file at `path` with `write`, which gets the device open for writing, so that the
// file appears only when complete: the bytes go to a temporary file in the same folder, which
// replaces the old file only when `write` returned and every byte reached the disk. When `write`
// throws or a write fails, the old file stays as it was and the temporary is removed; a failed
// write throws an error naming the file.
//
// A file that no output may replace (a file of the open database, see refuseProtectedFile) is
// refused before anything is written.
//
// A target that exists but is not a regular file (a device such as /dev/null, a named pipe,
// a terminal) cannot be replaced by renaming; it is written directly, with every write and the
// close checked.
void saveFile(const QString& path, const std::function<void(QIODevice&)>& write);

// One file of a group written as one.
struct FileToSave {
    QString path;
    std::function<void(QIODevice&)> write;
};

// Writes several files as saveFile writes one, and as one: every file goes to its temporary
// first, and the old files are replaced only once all of them are complete. When any fails (a
// full disk half-way through the third), every old file stays as it was and no temporary is left.
void saveFiles(const std::vector<FileToSave>& files);

class CheckedOutput;

// A file written a part at a time that appears only when complete, as saveFile's does: device()
// takes the bytes, commit() puts the file in place and throws when any byte failed to reach the
// disk. Destroyed without a commit (a failure, a cancelled export) it removes its temporary and
// the old file stays as it was. Refuses as saveFile does, before anything is written.
class SavingFile {
public:
    explicit SavingFile(const QString& path);
    ~SavingFile();
    SavingFile(const SavingFile&) = delete;
    SavingFile& operator=(const SavingFile&) = delete;

    QIODevice& device();
    void commit();
    // A device or a pipe, written in place rather than through a temporary.
    bool writesInPlace() const { return m_inPlace; }

private:
    QString m_path;
    bool m_inPlace = false;
    std::unique_ptr<QFileDevice> m_file;
    std::unique_ptr<CheckedOutput> m_output;  // the checks of every write, over m_file
};

// Commits files written as one, as saveFiles does: those written in place are closed first,
// then the temporaries take their names, so that a failure up to then leaves every old file as
// it was.
void commitTogether(const std::vector<SavingFile*>& files);

}  // namespace r214::report
