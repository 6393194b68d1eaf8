/*
 * Takes the environment's driver name, or a fixed default when unset.
 */
#include "data/odbc_drivers.h"

namespace r214::data {

QString oracleOdbcDriver() { return qEnvironmentVariable("R214_ODBC_DRIVER", QStringLiteral("Oracle")); }

}  // namespace r214::data
