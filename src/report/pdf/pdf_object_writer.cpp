#include "report/pdf/pdf_object_writer.h"

#include "data/error.h"

#include <QIODevice>
#include <libdeflate.h>
#include <memory>

namespace r214::report {

namespace {

// The writer's thread compresses faster than pages are laid out: woken for every object, it
// would sleep again after each one, and a long day's wake-ups cost more than a page's
// compression. It sleeps until a few objects wait, and the layout waits, when they are many,
// until half of them are written.
constexpr size_t waitingJobs = 16;
constexpr size_t wakeWriterAt = 8;
constexpr size_t flushSize = 1 << 18;
// Page content writes each glyph id as two bytes of a literal string, whose repeats the fastest
// level finds nearly as well as level 3 does: on a long day it takes 8 % less of all the
// processor time for a file 3 % bigger (level 3 took a tenth less than level 6 for a tenth more).
constexpr int compressionLevel = 1;

}  // namespace

void PdfObjectWriter::CompressorDeleter::operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
}

PdfObjectWriter::PdfObjectWriter(QIODevice& device) : m_device(device) {
    // The second line's high bytes tell transfer programs (and archive readers, which require
    // them) the file is binary.
    m_out << "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    m_worker = std::thread([this] { run(); });
}

PdfObjectWriter::~PdfObjectWriter() {
    {
        // A document abandoned before finish() is not worth writing further.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_failed = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void PdfObjectWriter::add(int object, std::string dictionary) { enqueue({object, std::move(dictionary), {}, false, false}); }

void PdfObjectWriter::addStream(int object, std::string dictionary, std::string stream, bool compress) {
    enqueue({object, std::move(dictionary), std::move(stream), true, compress});
}

std::string PdfObjectWriter::spareStream() {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_spareStreams.empty()) {
            std::string stream = std::move(m_spareStreams.back());
            m_spareStreams.pop_back();
            return stream;
        }
    }
    std::string stream;
    stream.reserve(1 << 16);
    return stream;
}

void PdfObjectWriter::enqueue(Job job) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < waitingJobs || m_failed; });
    if (m_failed) {
        lock.unlock();
        throwIfFailed();
    }
    m_queue.push_back(std::move(job));
    const bool wake = m_queue.size() == wakeWriterAt;
    lock.unlock();
    if (wake) m_changed.notify_all();
}

void PdfObjectWriter::run() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        // Once awake, the thread writes until the queue is empty.
        if (m_queue.empty()) m_changed.wait(lock, [this] { return m_queue.size() >= wakeWriterAt || m_stopping; });
        if (m_queue.empty()) return;
        Job job = std::move(m_queue.front());
        lock.unlock();
        // The job leaves the queue only once written, so finish() sees an empty queue only
        // when every object is on the device.
        bool written = !m_failed;
        if (written) {
            try {
                write(job);
            } catch (...) {
                written = false;
                lock.lock();
                m_failure = std::current_exception();
                m_failed = true;
                lock.unlock();
            }
        }
        lock.lock();
        if (job.isStream && m_spareStreams.size() < waitingJobs) {
            std::string& spare = m_spareStreams.emplace_back(std::move(job.stream));
            spare.clear();
        }
        m_queue.pop_front();
        const bool wake = m_queue.size() == waitingJobs / 2 || m_queue.empty();
        lock.unlock();
        if (wake) m_changed.notify_all();
    }
}

void PdfObjectWriter::write(Job& job) {
    if (m_offsets.size() <= size_t(job.object)) m_offsets.resize(size_t(job.object) + 1, -1);
    m_offsets[size_t(job.object)] = m_flushed + (long long)m_out.size();
    m_out << job.object << " 0 obj\n";
    if (!job.isStream) {
        m_out << job.dictionary << "\nendobj\n";
    } else {
        const std::string* content = &job.stream;
        if (job.compress) {
            // A member, not a thread_local: MinGW frees a thread's locals before their destructors run.
            if (!m_compressor) m_compressor.reset(libdeflate_alloc_compressor(compressionLevel));
            if (!m_compressor) throw data::Error::file(QStringLiteral("Memória insuficiente para comprimir o PDF."));
            m_compressed.resize(libdeflate_zlib_compress_bound(m_compressor.get(), job.stream.size()));
            m_compressed.resize(libdeflate_zlib_compress(m_compressor.get(), job.stream.data(), job.stream.size(),
                                                         m_compressed.data(), m_compressed.size()));
            content = &m_compressed;
        }
        // A dictionary ends with ">>"; the stream's own entries go just before it.
        m_out << std::string_view(job.dictionary).substr(0, job.dictionary.size() - 2) << "/Length "
              << (long long)content->size() << (job.compress ? " /Filter /FlateDecode>>\nstream\n" : ">>\nstream\n")
              << *content << "\nendstream\nendobj\n";
    }
    if (m_out.size() >= flushSize) flush();
}

void PdfObjectWriter::flush() {
    const std::string& bytes = m_out.bytes();
    if (!bytes.empty() && m_device.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw data::Error::file(QStringLiteral("Não foi possível gravar o PDF: %1").arg(m_device.errorString()));
    m_digest.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    m_flushed += (long long)bytes.size();
    m_out.clear();
}

void PdfObjectWriter::throwIfFailed() {
    std::lock_guard lock(m_mutex);
    if (m_failed) std::rethrow_exception(m_failure);
}

void PdfObjectWriter::finish(int catalog, int info) {
    {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    m_worker.join();
    throwIfFailed();
    const long long xref = m_flushed + (long long)m_out.size();
    m_out << "xref\n0 " << m_nextObject << "\n0000000000 65535 f \n";
    m_offsets.resize(size_t(m_nextObject), -1);
    for (int object = 1; object < m_nextObject; ++object) {
        const long long offset = m_offsets[size_t(object)];
        if (offset < 0) throw data::Error::internal(QStringLiteral("O objeto PDF %1 foi reservado e nunca escrito.").arg(object));
        // Entries are exactly 20 bytes: ten digits of offset, generation, type, and EOL.
        std::string entry = std::to_string(offset);
        m_out << std::string(10 - entry.size(), '0') << entry << " 00000 n \n";
    }
    // The file's identifier is the digest of everything before the trailer, so the same document
    // gets the same one.
    flush();
    const QByteArray identifier = m_digest.result().toHex().toUpper();
    m_out << "trailer\n<</Size " << m_nextObject << " /Root " << catalog << " 0 R /Info " << info << " 0 R /ID [<"
          << identifier << "> <" << identifier << ">]>>\nstartxref\n"
          << xref << "\n%%EOF\n";
    flush();
}

}  // namespace r214::report
