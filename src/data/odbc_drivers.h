#pragma once

#include <QString>
#include <QStringList>

namespace r214::data {

// The ODBC driver of Oracle's to reach the plant's server with, when Qt's Oracle driver is not
// there: the R214_ODBC_DRIVER variable when set; else, on Windows, Oracle's driver among those
// installed (Oracle names it after its client's home, "Oracle in instantclient_19_23"); on Linux
// the name "Oracle", as unixODBC's odbcinst.ini is usually written. One file per platform
// implements it. Throws, saying what to install, when Windows has no driver of Oracle's.
QString oracleOdbcDriver();

// Oracle's driver among the installed ODBC drivers' names; `bits` is the library's word size,
// which the driver must share.
QString chooseOracleOdbcDriver(const QStringList& installedDrivers, int bits);

}  // namespace r214::data
