#pragma once

#include <QIODevice>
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

    // Sends what is buffered; throws, with the system's reason, when any write failed.
    void finish();

private:
    // Writes straight to the descriptor until each block is out, or fails with the system's reason:
    // Qt's file device takes a short write (the disk filling up) as a failure without a reason,
    // and then says "Unknown error".
    class Descriptor : public QIODevice {
    public:
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 length) override;
    };

    Descriptor m_descriptor;
    QTextStream m_stream;
};

}  // namespace r214::cli
