#include "hidden_input.h"

#include <windows.h>

namespace r214::cli {

namespace {

// Turns the console's echo off while the password is typed, and back on whatever happens.
class EchoOff {
public:
    explicit EchoOff(HANDLE console) : m_console(console), m_active(GetConsoleMode(console, &m_saved)) {
        if (m_active) SetConsoleMode(console, m_saved & ~DWORD(ENABLE_ECHO_INPUT));
    }
    ~EchoOff() {
        if (m_active) SetConsoleMode(m_console, m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    HANDLE m_console;
    DWORD m_saved = 0;
    bool m_active;
};

void writeToConsole(const QString& text) {
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_ERROR_HANDLE), text.utf16(), DWORD(text.size()), &written, nullptr);
}

}  // namespace

// The console's own wide-character calls: its code page (850 on a Brazilian Windows) is not the
// system's ANSI one, and a password with "ç" read as bytes would arrive as another password.
QString readHiddenLine(const QString& prompt) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    QString typed;
    {
        EchoOff echoOff(input);
        writeToConsole(prompt);
        wchar_t character = 0;
        DWORD read = 0;
        while (ReadConsoleW(input, &character, 1, &read, nullptr) && read == 1 && character != L'\r' && character != L'\n')
            typed.append(QChar(char16_t(character)));
    }
    writeToConsole(QStringLiteral("\n"));
    return typed;
}

}  // namespace r214::cli
