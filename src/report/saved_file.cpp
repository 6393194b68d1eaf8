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

// A device or a pipe: renaming a temporary onto it would replace the device node itself.
bool writtenInPlace(const QString& path) {
    const QFileInfo target(path);
    return target.exists() && !target.isFile() && !target.isDir();
}

}  // namespace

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
        // The block's memory is kept for the next one.
        m_pending.resize(0);
        return m_error.isEmpty();
    }

    QFileDevice& m_file;
    QByteArray m_pending;
    QString m_error;
};

SavingFile::SavingFile(const QString& path) : m_path(path), m_inPlace(writtenInPlace(path)) {
    data::refuseProtectedFile(path);
    if (m_inPlace)
        m_file = std::make_unique<QFile>(path);
    else
        m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) failed(path, m_file->errorString());
    m_output = std::make_unique<CheckedOutput>(*m_file);
}

// Uncommitted, QSaveFile's destructor removes the temporary.
SavingFile::~SavingFile() = default;

QIODevice& SavingFile::device() { return *m_output; }

void SavingFile::commit() {
    if (!m_output->finish()) failed(m_path, m_output->failure());
    if (m_inPlace) {
        m_file->close();
        if (m_file->error() != QFileDevice::NoError) failed(m_path, m_file->errorString());
    } else if (!static_cast<QSaveFile&>(*m_file).commit()) {
        failed(m_path, m_file->errorString());
    }
}

void commitTogether(const std::vector<SavingFile*>& files) {
    for (SavingFile* file : files)
        if (file->writesInPlace()) file->commit();
    for (SavingFile* file : files)
        if (!file->writesInPlace()) file->commit();
}

void saveFile(const QString& path, const std::function<void(QIODevice&)>& write) { saveFiles({{path, write}}); }

void saveFiles(const std::vector<FileToSave>& files) {
    for (const FileToSave& file : files) data::refuseProtectedFile(file.path);
    // Written to their temporaries in turn, those written in place after them; when anything
    // fails, the temporaries go with their SavingFiles and no old file has been touched.
    std::vector<const FileToSave*> order;
    for (const FileToSave& file : files)
        if (!writtenInPlace(file.path)) order.push_back(&file);
    for (const FileToSave& file : files)
        if (writtenInPlace(file.path)) order.push_back(&file);
    std::vector<std::unique_ptr<SavingFile>> saving;
    std::vector<SavingFile*> written;
    for (const FileToSave* file : order) {
        saving.push_back(std::make_unique<SavingFile>(file->path));
        file->write(saving.back()->device());
        written.push_back(saving.back().get());
    }
    commitTogether(written);
}

}  // namespace r214::report
