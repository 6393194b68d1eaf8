#pragma once

#include "arguments.h"
#include "session/global_library.h"

#include <memory>

namespace r214::cli {

// Opens the session module's main connection with --server, --user and the password (see
// readPassword), and sets --company as the active company when given.
std::unique_ptr<session::TGlobal_Library> openSession(const Arguments& arguments);

}  // namespace r214::cli
