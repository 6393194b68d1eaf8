/*
 * Obtains the database password from the first source that has one, and stops with a usage error
 * when none does. A password file is checked, registered as protected and only then read. The
 * terminal is asked only when standard input is one, so a script gets an error instead of a
 * prompt.
 */
#include "password.h"

#include "arguments.h"

#include "data/error.h"
#include "data/protected_files.h"
#include "hidden_input.h"
#include "session/secret_file.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <unistd.h>

namespace r214::cli {

namespace {

// The tool reads one password file in its life, and no output of the command may replace it.
void keepFromOutputs(const QString& path) {
    // Static, so the protection outlasts this call and covers the outputs written later in the
    // run.
    static std::optional<data::ProtectedFiles> passwordFile;
    passwordFile.emplace(QStringList{path}, QStringLiteral("o arquivo da senha do banco de dados"));
}

QString passwordFromFile(const QString& path) {
    // A missing file skips this check and is reported by the failed open below, with the system's
    // reason.
    if (QFileInfo::exists(path)) session::checkSecretFile(path, QStringLiteral("a senha do banco de dados"));
    keepFromOutputs(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw data::Error::file(QStringLiteral("Não foi possível ler a senha de %1: %2").arg(path, file.errorString()));
    // Only the line ending is cut: "abc \r\n" gives "abc " with its space, and further lines are
    // not read.
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) throw data::Error::file(QStringLiteral("O arquivo de senha %1 está vazio.").arg(path));
    return QString::fromUtf8(line);
}

QString passwordFromTerminal(const QString& user) {
    return readHiddenLine(QStringLiteral("Senha de %1: ").arg(user));
}

}  // namespace

QString readPassword(const Arguments& arguments) {
    if (const auto file = arguments.value(QStringLiteral("--password-file"))) {
        // Checked before the file is touched, so giving both options is a usage error even if the
        // file is unreadable.
        if (arguments.value(QStringLiteral("--password")))
            throw UsageError(QStringLiteral("dê --password-file ou --password, não as duas"));
        return passwordFromFile(*file);
    }
    if (const auto given = arguments.value(QStringLiteral("--password"))) return *given;
    // Tests that the variable is set, not that it has text: one set to nothing gives an empty
    // password and no prompt.
    if (qEnvironmentVariableIsSet("R214_PASSWORD")) return qEnvironmentVariable("R214_PASSWORD");
    if (isatty(STDIN_FILENO)) return passwordFromTerminal(arguments.value(QStringLiteral("--user")).value_or(QString()));
    throw UsageError(QStringLiteral("falta a senha: use --password-file ARQUIVO, a variável R214_PASSWORD ou um terminal"));
}

}  // namespace r214::cli
