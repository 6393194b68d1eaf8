/*
 * Finds the R214 shared library, loads it at run time and turns its exported C names into typed
 * function pointers. The constructor does all of this, so an object that exists has its five
 * pointers filled. Callers then call through those pointers and pass each returned status to
 * check().
 */
#include "loaded_library.h"

#include "data/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace r214::cli {

namespace {

// Beside the tool in the build folder; where the install puts it when installed.
QString libraryPath() {
#ifdef Q_OS_WIN
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("r214.dll"));
#else
    const QDir toolFolder(QCoreApplication::applicationDirPath());
    const QString beside = toolFolder.filePath(QStringLiteral(R214_LIBRARY_FILE));
    // The copy beside the tool wins; the installed location is tried only when that file does not
    // exist.
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(toolFolder.filePath(QStringLiteral(R214_LIBRARY_FROM_TOOL "/" R214_LIBRARY_FILE)));
#endif
}

}  // namespace

LoadedLibrary::LoadedLibrary() : m_library(libraryPath()) {
    // Loading here, before the first resolve, lets a failure carry the system loader's own reason.
    if (!m_library.load())
        throw data::Error::file(QStringLiteral("Não foi possível carregar a biblioteca R214: %1").arg(m_library.errorString()));
    // decltype takes only the type from the header's declaration, so the pointer's signature
    // follows r214.h.
    dbSyncXE = resolve<decltype(&::DBSyncXE)>("DBSyncXE");
    setEmpresa = resolve<decltype(&::SetEmpresa)>("SetEmpresa");
    openWindow = resolve<decltype(&::Ex_F_RRastreabilidadeCaracterisitcasAbate)>("Ex_F_RRastreabilidadeCaracterisitcasAbate");
    libExit = resolve<decltype(&::LibExit)>("LibExit");
    lastError = resolve<decltype(&::R214LastError)>("R214LastError");
}

void LoadedLibrary::check(int32_t status) const {
    // The library has already worded its failure for the user.
    if (status != 0) throw data::Error::userInput(QString::fromUtf8(lastError()));
}

template <typename Function>
Function LoadedLibrary::resolve(const char* name) {
    auto function = reinterpret_cast<Function>(m_library.resolve(name));
    // A missing export throws out of the constructor, so no caller can hold a null pointer.
    if (!function) throw data::Error::file(QStringLiteral("A biblioteca R214 não tem a função %1").arg(QLatin1String(name)));
    return function;
}

}  // namespace r214::cli
