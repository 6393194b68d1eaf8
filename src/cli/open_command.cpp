/*
 * Runs the open command by driving the R214 library as a host program would: connect, choose the
 * company, open the window, shut down. Each step's status goes through LoadedLibrary::check, so a
 * failed connection or company stops the command before the window opens.
 */
#include "arguments.h"
#include "commands.h"
#include "loaded_library.h"
#include "password.h"
#include "standard_output.h"

#include "data/error.h"

#include <QApplication>

namespace r214::cli {

int runOpen(const Arguments& arguments) {
    if (!arguments.positional().isEmpty()) throw UsageError(QStringLiteral("open não recebe operandos"));
    const QString server = arguments.required(QStringLiteral("--server"));
    const QString user = arguments.required(QStringLiteral("--user"));
    const auto company = arguments.wholeNumber(QStringLiteral("--company"));
    // The three-value arg() fills the places in one pass, so a "%1" inside a password stays as
    // typed.
    const QString connectionData =
        QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n").arg(server, user, readPassword(arguments));
    LoadedLibrary library;
    library.check(library.dbSyncXE(0, 0, connectionData.toLocal8Bit().constData()));
    if (company) library.check(library.setEmpresa(double(*company)));
    StandardOutput out;
    out << "Sessão pronta em " << server << '\n';
    // Sent now because the window call or the event loop below may hold the command for long.
    out.stream().flush();
    const bool modeless = arguments.flag(QStringLiteral("--modeless"));
    const int32_t opened = library.openWindow(0, modeless ? 0 : 1);
    // A modeless window needs an event loop, and this one runs until the application quits.
    if (opened == 0 && modeless) QApplication::exec();
    // Copied before libExit, another library call, so the window's message is kept whatever that
    // call does.
    const QString openError = QString::fromUtf8(library.lastError());
    library.check(library.libExit());
    if (opened != 0) throw data::Error::userInput(openError);
    out.finish();
    return 0;
}

}  // namespace r214::cli
