#include "standard_output.h"

#include "data/error.h"

#include <cstdio>
#include <unistd.h>

namespace r214::cli {

StandardOutput::StandardOutput() {
    // The descriptor, not stdio's FILE, so that a failed write reaches the file's error.
    if (!m_file.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw data::Error::file(QStringLiteral("Não foi possível abrir a saída padrão."));
    m_stream.setDevice(&m_file);
}

void StandardOutput::finish() {
    m_stream.flush();
    const bool flushed = m_file.flush();
    if (m_stream.status() != QTextStream::Ok || !flushed || m_file.error() != QFileDevice::NoError)
        throw data::Error::file(QStringLiteral("Não foi possível escrever na saída padrão: %1").arg(m_file.errorString()));
}

}  // namespace r214::cli
