#include "password.h"

#include "arguments.h"

#include "data/error.h"
#include "data/protected_files.h"
#include "session/secret_file.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace r214::cli {

namespace {

// The tool reads one password file in its life, and no output of the command may replace it.
void keepFromOutputs(const QString& path) {
    static std::optional<data::ProtectedFiles> passwordFile;
    passwordFile.emplace(QStringList{path}, QStringLiteral("o arquivo da senha do banco de dados"));
}

QString passwordFromFile(const QString& path) {
    if (QFileInfo::exists(path)) session::checkSecretFile(path, QStringLiteral("a senha do banco de dados"));
    keepFromOutputs(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw data::Error::file(QStringLiteral("Não foi possível ler a senha de %1: %2").arg(path, file.errorString()));
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) throw data::Error::file(QStringLiteral("O arquivo de senha %1 está vazio.").arg(path));
    return QString::fromUtf8(line);
}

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

QString passwordFromTerminal(const QString& user) {
    QByteArray typed;
    {
        // Echo goes off before the prompt shows, so nothing typed after it is ever echoed.
        EchoOff echoOff;
        std::fprintf(stderr, "Senha de %s: ", user.toLocal8Bit().constData());
        std::fflush(stderr);
        for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) typed.append(char(c));
    }
    std::fputc('\n', stderr);
    return QString::fromLocal8Bit(typed);
}

}  // namespace

QString readPassword(const Arguments& arguments) {
    if (const auto file = arguments.value(QStringLiteral("--password-file"))) {
        if (arguments.value(QStringLiteral("--password")))
            throw UsageError(QStringLiteral("dê --password-file ou --password, não as duas"));
        return passwordFromFile(*file);
    }
    if (const auto given = arguments.value(QStringLiteral("--password"))) return *given;
    if (qEnvironmentVariableIsSet("R214_PASSWORD")) return qEnvironmentVariable("R214_PASSWORD");
    if (isatty(STDIN_FILENO)) return passwordFromTerminal(arguments.value(QStringLiteral("--user")).value_or(QString()));
    throw UsageError(QStringLiteral("falta a senha: use --password-file ARQUIVO, a variável R214_PASSWORD ou um terminal"));
}

}  // namespace r214::cli
