#include "process_guard.h"

#include <csignal>
#include <sys/prctl.h>

namespace r214::cli {

void guardProcess() {
    // The tool holds the user's and the role's passwords: no core dump, and no other process of
    // the same user attaching to read them.
    prctl(PR_SET_DUMPABLE, 0);
    // A file-size limit (ulimit -f) would kill the tool mid-write without a word; ignored, the
    // write fails instead, and the tool says so and leaves the old file as it was.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace r214::cli
