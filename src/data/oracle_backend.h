#pragma once

#include "data/backend.h"
#include "data/column_type.h"
#include "data/param.h"

#include <QStringList>
#include <memory>

namespace r214::data {

// Which Qt driver reaches Oracle here: Qt's own Oracle driver, else ODBC with an Oracle ODBC
// driver. Throws, naming what to install, when neither is there.
QString chooseOracleDriver(const QStringList& availableDrivers);

// The ODBC connection string for an Oracle connect identifier; the Oracle ODBC driver's name is
// the setting R214_ODBC_DRIVER (as named in odbcinst.ini), "Oracle" by default.
QString odbcConnectionString(const QString& connectIdentifier, const QString& odbcDriverName);

// The declared type of a result column as Qt's Oracle driver describes it: the field's length
// carries the NUMBER's precision (38 when it has none) and its precision the scale. A NUMBER
// without precision and scale, as SUM(...) and NVL(a, 0) + NVL(b, 0) give, has scale -127: any
// negative scale is a decimal, or weights would lose their fraction.
ColumnType oracleColumnType(int metaTypeId, int length, int precision);

// How a parameter reaches Oracle: the marker that stands for it in the statement and the value
// bound to that marker.
struct OracleBinding {
    QString marker;
    QVariant value;
};

// Qt's Oracle driver binds a date as TIMESTAMP WITH TIME ZONE (in the client's zone) and its ODBC
// driver as TIMESTAMP; either way Oracle compares a DATE column by converting every row's value,
// which shifts by the zone difference and keeps an index on the column from being used. A date
// therefore goes as text through TO_DATE with a fixed format: the parameter becomes a DATE once,
// the column is compared as it is stored, and no session setting changes the meaning.
OracleBinding oracleBinding(const Param& param);

std::unique_ptr<Backend> openOracleBackend(const QString& connectIdentifier, const QString& user,
                                           const QString& password, const QString& qtConnectionName);

}  // namespace r214::data
