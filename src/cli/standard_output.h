#pragma once

#include <QFile>
#include <QTextStream>

namespace r214::cli {

// The command's standard output as a text stream whose every write is checked: finish()
// throws when any of it failed to go out (a full disk behind a redirection, a closed pipe), so
// a command never reports success for output that was lost.
class StandardOutput {
public:
    StandardOutput();

    QTextStream& stream() { return m_stream; }
    template <typename T>
    StandardOutput& operator<<(const T& value) {
        m_stream << value;
        return *this;
    }

    // Sends what is buffered; throws when any write failed.
    void finish();

private:
    QFile m_file;
    QTextStream m_stream;
};

}  // namespace r214::cli
