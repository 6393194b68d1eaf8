#pragma once

#include <QStringList>

namespace r214::cli {

// Each command takes the words after its name and returns the process's exit code.
int runDemo(const QStringList& arguments);
int runDemoDb(const QStringList& arguments);
int runOpen(const QStringList& arguments);

}  // namespace r214::cli
