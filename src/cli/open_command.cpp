#include "arguments.h"
#include "commands.h"

#include "library/r214.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QTextStream>

namespace r214::cli {

namespace {

#ifdef Q_OS_WIN
const char* const libraryFileName = "r214.dll";
#else
const char* const libraryFileName = "libr214.so";
#endif

// The library as a host sees it: loaded at run time, reached only through its C functions.
class LoadedLibrary {
public:
    LoadedLibrary() : m_library(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(libraryFileName))) {
        if (!m_library.load()) throw std::runtime_error(m_library.errorString().toStdString());
        dbSyncXE = resolve<decltype(&::DBSyncXE)>("DBSyncXE");
        setEmpresa = resolve<decltype(&::SetEmpresa)>("SetEmpresa");
        openWindow = resolve<decltype(&::Ex_F_RRastreabilidadeCaracterisitcasAbate)>(
            "Ex_F_RRastreabilidadeCaracterisitcasAbate");
        libExit = resolve<decltype(&::LibExit)>("LibExit");
        lastError = resolve<decltype(&::R214LastError)>("R214LastError");
    }

    // Turns a failed call's status into the library's message.
    void check(int32_t status) const {
        if (status != 0) throw std::runtime_error(lastError());
    }

    decltype(&::DBSyncXE) dbSyncXE;
    decltype(&::SetEmpresa) setEmpresa;
    decltype(&::Ex_F_RRastreabilidadeCaracterisitcasAbate) openWindow;
    decltype(&::LibExit) libExit;
    decltype(&::R214LastError) lastError;

private:
    template <typename Function>
    Function resolve(const char* name) {
        auto function = reinterpret_cast<Function>(m_library.resolve(name));
        if (!function) throw std::runtime_error(QStringLiteral("The R214 library lacks %1").arg(QLatin1String(name)).toStdString());
        return function;
    }

    QLibrary m_library;
};

}  // namespace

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
