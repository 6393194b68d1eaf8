#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace r214::data {

// What makes a file the same file under any of its names: the volume it lives on and its number
// there. Two paths name the same file, through links or "..", exactly when their identities are
// equal.
struct FileIdentity {
    quint64 volume = 0;
    quint64 file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file or folder at path, links followed; none when nothing can be reached
// there (it does not exist, or a folder on the way cannot be searched).
std::optional<FileIdentity> fileIdentity(const QString& path);

}  // namespace r214::data
