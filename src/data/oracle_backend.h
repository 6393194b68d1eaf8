#pragma once

#include "data/backend.h"

#include <QStringList>
#include <memory>

namespace r214::data {

// Which Qt driver reaches Oracle here: Qt's own Oracle driver, else ODBC with an Oracle ODBC
// driver. Throws, naming what to install, when neither is there.
QString chooseOracleDriver(const QStringList& availableDrivers);

// The ODBC connection string for an Oracle connect identifier; the Oracle ODBC driver's name is
// the setting R214_ODBC_DRIVER (as named in odbcinst.ini), "Oracle" by default.
QString odbcConnectionString(const QString& connectIdentifier, const QString& odbcDriverName);

std::unique_ptr<Backend> openOracleBackend(const QString& connectIdentifier, const QString& user,
                                           const QString& password, const QString& qtConnectionName);

}  // namespace r214::data
