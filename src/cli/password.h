#pragma once

#include <QString>

namespace r214::cli {

class Arguments;

// The database password for --user: from --password-file FILE (its first line), from
// --password, from the R214_PASSWORD variable, or asked on the terminal without echo, in that
// order. Throws when none of them gives one.
QString readPassword(const Arguments& arguments);

}  // namespace r214::cli
