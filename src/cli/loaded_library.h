#pragma once

#include "library/r214.h"

#include <QLibrary>

namespace r214::cli {

// The R214 library as a host sees it: loaded at run time from beside the tool, reached only
// through its C functions.
class LoadedLibrary {
public:
    LoadedLibrary();

    // Turns a failed call's status into the library's message.
    void check(int32_t status) const;

    decltype(&::DBSyncXE) dbSyncXE;
    decltype(&::SetEmpresa) setEmpresa;
    decltype(&::Ex_F_RRastreabilidadeCaracterisitcasAbate) openWindow;
    decltype(&::LibExit) libExit;
    decltype(&::R214LastError) lastError;

private:
    template <typename Function>
    Function resolve(const char* name);

    QLibrary m_library;
};

}  // namespace r214::cli
