#pragma once

#include <QString>

namespace r214::data {

// The folder of the file this code runs from: the R214 DLL in a host, the program itself for
// r214.exe. On Windows the library travels as that folder, with the files it needs (Qt's
// translations, the report's fonts) beside it. Windows only.
QString moduleFolder();

}  // namespace r214::data
