#include "data/protected_files.h"

#include "data/error.h"
#include "data/file_identity.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>
#include <vector>

namespace r214::data {

namespace {

// Connections are opened and closed on several threads (a run's second connection has one of
// its own), so the list of protections is shared under a lock.
struct Registry {
    std::mutex mutex;
    std::vector<const ProtectedFiles*> protections;
};

// Never destroyed, so that a protection that lives as long as the process may leave it at exit.
Registry& registry() {
    static Registry& instance = *new Registry;
    return instance;
}

// Where a path that names no file yet would be written: a link that leads nowhere is written at
// the end of its chain, as the file writer follows it.
QFileInfo writtenEntry(const QString& path) {
    QFileInfo entry(path);
    for (int depth = 0; depth < 40 && entry.isSymLink(); ++depth) entry.setFile(entry.symLinkTarget());
    return entry;
}

bool sameFile(const QString& output, const QString& kept) {
    const auto outputIdentity = fileIdentity(output);
    const auto keptIdentity = fileIdentity(kept);
    if (outputIdentity || keptIdentity) return outputIdentity == keptIdentity;
    const QFileInfo outputEntry = writtenEntry(output);
    const QFileInfo keptEntry(kept);
    if (outputEntry.fileName() != keptEntry.fileName()) return false;
    const auto outputFolder = fileIdentity(outputEntry.absolutePath());
    return outputFolder && outputFolder == fileIdentity(keptEntry.absolutePath());
}

}  // namespace

ProtectedFiles::ProtectedFiles(QStringList paths, QString what) : m_paths(std::move(paths)), m_what(std::move(what)) {
    const std::lock_guard lock(registry().mutex);
    registry().protections.push_back(this);
}

ProtectedFiles::~ProtectedFiles() {
    const std::lock_guard lock(registry().mutex);
    std::erase(registry().protections, this);
}

void refuseProtectedFile(const QString& path) {
    const std::lock_guard lock(registry().mutex);
    for (const ProtectedFiles* protection : registry().protections)
        for (const QString& kept : protection->paths())
            if (sameFile(path, kept))
                throw Error::userInput(QStringLiteral("%1 não será gravado: é %2 (%3). Escolha outro arquivo.")
                                           .arg(QDir::toNativeSeparators(path), protection->what(),
                                                QDir::toNativeSeparators(QFileInfo(kept).absoluteFilePath())));
}

}  // namespace r214::data
