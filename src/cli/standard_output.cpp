/*
 * Sends text to standard output through a QTextStream over a small device that calls write()
 * itself. A failed write leaves its reason in the device and a bad status in the stream, and
 * finish() turns the two into an exception.
 */
#include "standard_output.h"

#include "data/error.h"

#include <cerrno>
#include <unistd.h>

namespace r214::cli {

StandardOutput::StandardOutput() {
    m_descriptor.open(QIODevice::WriteOnly);
    m_stream.setDevice(&m_descriptor);
}

void StandardOutput::finish() {
    // The status is meaningful only after the flush, since buffered text has not met the
    // descriptor yet.
    m_stream.flush();
    if (m_stream.status() != QTextStream::Ok)
        throw data::Error::file(QStringLiteral("Não foi possível escrever na saída padrão: %1").arg(m_descriptor.errorString()));
}

qint64 StandardOutput::Descriptor::writeData(const char* data, qint64 length) {
    qint64 done = 0;
    while (done < length) {
        // write() may take less than asked: if 4 of 10 bytes go out, the next pass sends the other
        // 6 from data + 4.
        const ssize_t written = ::write(STDOUT_FILENO, data + done, size_t(length - done));
        if (written > 0) {
            done += written;
        } else if (written < 0 && errno == EINTR) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            continue;
        } else {
            // A short write leaves the rest to this next one, which fails with the reason.
            setErrorString(written < 0 ? qt_error_string(errno) : QStringLiteral("a gravação foi interrompida"));
            return -1;
        }
    }
    return length;
}

}  // namespace r214::cli
