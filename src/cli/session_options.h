#pragma once

#include "arguments.h"
#include "session/global_library.h"

#include <memory>

namespace r214::cli {

// The options that open a database session, as the host would hand them to the library.
QStringList sessionOptions();

// Opens the session module's main connection with --server, --user and --password, and sets
// --company as the active company when given.
std::unique_ptr<session::TGlobal_Library> openSession(const Arguments& arguments);

// A required option's value.
QString required(const Arguments& arguments, const QString& option);

}  // namespace r214::cli
