#pragma once

#include "report/pdf/pdf_buffer.h"

#include <QCryptographicHash>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QIODevice;
struct libdeflate_compressor;

namespace r214::report {

// Writes numbered PDF objects to a device in the order they are handed over, compressing their
// streams (libdeflate, level 1) on a worker thread so that laying out the next page and
// compressing the last one overlap. At most a few objects wait, so memory stays flat whatever
// the page count. The device must stay open until finish() or destruction.
class PdfObjectWriter {
public:
    explicit PdfObjectWriter(QIODevice& device);
    ~PdfObjectWriter();
    PdfObjectWriter(const PdfObjectWriter&) = delete;
    PdfObjectWriter& operator=(const PdfObjectWriter&) = delete;

    // Object numbers are handed out before the objects are written, so pages can refer to
    // fonts written at the end.
    int reserve() { return m_nextObject++; }

    // Queues an object: its dictionary (without the stream's /Length and /Filter) and, when
    // stream is set, its stream content, compressed unless compress is false. Throws the
    // write's error when an earlier write failed.
    void add(int object, std::string dictionary);
    void addStream(int object, std::string dictionary, std::string stream, bool compress = true);
    // An empty string with the room of a stream already written, for the next one: a page's
    // content then needs no new memory, and none is freed on the worker's side.
    std::string spareStream();

    // Writes the cross-reference table and trailer (with the file's identifier) after every
    // queued object, and flushes. Throws when any write failed.
    void finish(int catalog, int info);

private:
    struct Job {
        int object;
        std::string dictionary;
        std::string stream;
        bool isStream;
        bool compress;
    };

    void enqueue(Job job);
    void run();
    void write(Job& job);
    void flush();
    void throwIfFailed();

    QIODevice& m_device;
    int m_nextObject = 1;
    // Touched by the worker only while it runs; read after it has stopped.
    std::vector<long long> m_offsets;
    PdfBuffer m_out;
    long long m_flushed = 0;
    struct CompressorDeleter {
        void operator()(libdeflate_compressor* compressor) const;
    };
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> m_compressor;  // made when first needed
    std::string m_compressed;
    QCryptographicHash m_digest{QCryptographicHash::Md5};  // of the bytes written
    std::exception_ptr m_failure;  // the worker's, given to the caller as it was thrown

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    std::vector<std::string> m_spareStreams;
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_worker;
};

}  // namespace r214::report
