#pragma once

#include "data/connection.h"

#include <QString>
#include <memory>

namespace r214::session {

enum class DatabaseEngine { Embedded, Oracle };

// The engine a SERVER NAME names. Oracle's easy-connect forms (//host[:port]/service and
// host:port[/service]) always go to Oracle. The embedded suite database is an existing folder
// holding a catalog, or anything written as a path (absolute, or starting with ".", "~"), so
// that a mistyped folder is reported as not found instead of being sent to Oracle. Anything
// else is an Oracle connect identifier (a TNS alias). Throws a user input error for an
// empty name.
DatabaseEngine chooseDatabaseEngine(const QString& serverName);

// The backend factory of the library's connections: opens the engine the database name chooses.
// When a name that is no easy-connect form fails on Oracle, the error says what the name is as a
// folder too.
std::unique_ptr<data::Backend> openBackend(const data::ConnectRequest& request);

}  // namespace r214::session
