#include "arguments.h"
#include "commands.h"

#include "loaded_library.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QTextStream>

namespace r214::cli {


int runOpen(const QStringList& words) {
    const Arguments arguments(words, {QStringLiteral("--server"), QStringLiteral("--user"), QStringLiteral("--password"),
                                      QStringLiteral("--company")},
                              {QStringLiteral("--modeless")});
    const auto server = arguments.value(QStringLiteral("--server"));
    if (!server) throw UsageError(QStringLiteral("open needs --server"));
    const QString connectionData = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n")
                                       .arg(*server, arguments.value(QStringLiteral("--user")).value_or(QString()),
                                            arguments.value(QStringLiteral("--password")).value_or(QString()));
    LoadedLibrary library;
    QTextStream out(stdout);
    library.check(library.dbSyncXE(0, 0, connectionData.toLocal8Bit().constData()));
    if (const auto company = arguments.value(QStringLiteral("--company"))) {
        bool ok = false;
        const double code = company->toDouble(&ok);
        if (!ok) throw UsageError(QStringLiteral("--company takes a number, not %1").arg(*company));
        library.check(library.setEmpresa(code));
    }
    out << "Session ready on " << *server << '\n';
    out.flush();
    const bool modeless = arguments.flag(QStringLiteral("--modeless"));
    const int32_t opened = library.openWindow(0, modeless ? 0 : 1);
    if (opened == 0 && modeless) QApplication::exec();
    const QString openError = QString::fromUtf8(library.lastError());
    library.check(library.libExit());
    if (opened != 0) throw std::runtime_error(openError.toStdString());
    return 0;
}

}  // namespace r214::cli
