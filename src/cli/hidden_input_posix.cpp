#include "hidden_input.h"

#include <QByteArray>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace r214::cli {

namespace {

// Turns the terminal's echo off while the password is typed, and back on whatever happens.
class EchoOff {
public:
    EchoOff() : m_active(tcgetattr(STDIN_FILENO, &m_saved) == 0) {
        if (!m_active) return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (m_active) tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active;
};

}  // namespace

QString readHiddenLine(const QString& prompt) {
    QByteArray typed;
    {
        // Echo goes off before the prompt shows, so nothing typed after it is ever echoed.
        EchoOff echoOff;
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) typed.append(char(c));
    }
    std::fputc('\n', stderr);
    return QString::fromLocal8Bit(typed);
}

}  // namespace r214::cli
