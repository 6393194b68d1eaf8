#include "process_guard.h"

#include <windows.h>

namespace r214::cli {

void guardProcess() {
    // A failure the tool reports on its own (a missing disk, a file it cannot open) must never
    // stop a script at a system dialog waiting for a click.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace r214::cli
