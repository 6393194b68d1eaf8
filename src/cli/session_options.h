#pragma once

#include "arguments.h"
#include "session/global_library.h"

#include <memory>
#include <optional>

namespace r214::cli {

// Opens the session module's main connection with --server, --user and the password (see
// readPassword). Its active company is none (0) until the run sets one (see prepareReport).
std::unique_ptr<session::TGlobal_Library> openSession(const Arguments& arguments);

// The company that --company names, when given.
std::optional<double> chosenCompany(const Arguments& arguments);

}  // namespace r214::cli
