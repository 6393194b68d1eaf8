/*
 * Finds the module that holds this code by address and returns the folder of that module's file.
 */
#include "data/module_folder.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>
#include <windows.h>

namespace r214::data {

QString moduleFolder() {
    HMODULE module = nullptr;
    // This function's own address selects the module; a null handle would give the path of the
    // host program.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleFolder), &module);
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(module, path, DWORD(std::size(path)));
    return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)))).absolutePath();
}

}  // namespace r214::data
