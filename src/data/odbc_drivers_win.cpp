#include "data/odbc_drivers.h"

#include <QSettings>

namespace r214::data {

// Windows' driver manager lists its drivers in the registry; a 32-bit program reads the 32-bit
// list, whose drivers are the only ones it can load.
QString oracleOdbcDriver() {
    const QString chosen = qEnvironmentVariable("R214_ODBC_DRIVER");
    if (!chosen.isEmpty()) return chosen;
    const QSettings drivers(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers"),
                            QSettings::NativeFormat);
    return chooseOracleOdbcDriver(drivers.childKeys(), int(sizeof(void*) * 8));
}

}  // namespace r214::data
