#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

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

}  // namespace r214::report
