#pragma once

namespace r214::cli {

// Settings the tool's process takes first thing, for what it holds and what it writes. One file
// per platform implements it.
void guardProcess();

}  // namespace r214::cli
