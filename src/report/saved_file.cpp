#include "report/saved_file.h"

#include "data/error.h"
#include "data/protected_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace r214::report {

namespace {

[[noreturn]] void failed(const QString& path, const QString& reason) {
    throw data::Error::file(QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// What the writer writes to: it collects the bytes and hands them on in large blocks to the
// file, opened unbuffered, and insists that each block is taken whole. Qt's file devices take a
// short write (a disk filling up) as success, and QSaveFile forgets a failure of its last
// flush, so the check is made here.
class CheckedOutput : public QIODevice {
public:
    explicit CheckedOutput(QFileDevice& file) : m_file(file) { open(QIODevice::WriteOnly); }

    bool isSequential() const override { return true; }

    // Hands on what is still collected; false once any byte failed to reach the file.
    bool finish() { return deliver() && m_error.isEmpty(); }
    QString failure() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (!m_error.isEmpty()) return -1;
        m_pending.append(data, length);
        if (m_pending.size() >= blockSize && !deliver()) return -1;
        return length;
    }

private:
    static constexpr qsizetype blockSize = 256 * 1024;

    bool deliver() {
        qsizetype done = 0;
        while (m_error.isEmpty() && done < m_pending.size()) {
            const qint64 written = m_file.write(m_pending.constData() + done, m_pending.size() - done);
            if (written > 0) {
                done += written;
            } else {
                // A short write leaves the reason in errno for the next one, which fails with it.
                m_error = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                                  : QStringLiteral("a gravação foi interrompida");
                setErrorString(m_error);
            }
        }
        m_pending.clear();
        return m_error.isEmpty();
    }

    QFileDevice& m_file;
    QByteArray m_pending;
    QString m_error;
};

void writeThrough(QFileDevice& file, const QString& path, const std::function<void(QIODevice&)>& write) {
    CheckedOutput output(file);
    write(output);
    if (!output.finish()) failed(path, output.failure());
}

// A device or a pipe: renaming a temporary onto it would replace the device node itself.
void writeDirectly(const QString& path, const std::function<void(QIODevice&)>& write) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) failed(path, file.errorString());
    writeThrough(file, path, write);
    file.close();
    if (file.error() != QFileDevice::NoError) failed(path, file.errorString());
}

}  // namespace

void saveFile(const QString& path, const std::function<void(QIODevice&)>& write) { saveFiles({{path, write}}); }

void saveFiles(const std::vector<FileToSave>& files) {
    for (const FileToSave& file : files) data::refuseProtectedFile(file.path);
    // Written to their temporaries in turn; when anything fails, QSaveFile's destructors remove
    // them all, and no old file has been touched.
    std::vector<std::unique_ptr<QSaveFile>> staged;
    std::vector<const FileToSave*> direct;
    for (const FileToSave& file : files) {
        const QFileInfo target(file.path);
        if (target.exists() && !target.isFile() && !target.isDir()) {
            direct.push_back(&file);
            continue;
        }
        auto saved = std::make_unique<QSaveFile>(file.path);
        if (!saved->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) failed(file.path, saved->errorString());
        writeThrough(*saved, file.path, file.write);
        staged.push_back(std::move(saved));
    }
    for (const FileToSave* file : direct) writeDirectly(file->path, file->write);
    for (const auto& saved : staged)
        if (!saved->commit()) failed(saved->fileName(), saved->errorString());
}

}  // namespace r214::report
