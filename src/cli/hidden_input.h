#pragma once

#include <QString>

namespace r214::cli {

// Shows `prompt` on the terminal and reads one line typed there without echoing it: for a
// password. One file per platform implements it.
QString readHiddenLine(const QString& prompt);

}  // namespace r214::cli
