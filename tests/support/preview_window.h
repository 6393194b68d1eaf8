#pragma once

#include "forms/preview7.h"

namespace r214::testing {

// Shows report in preview as Execute does, without its modal loop, and lets the first page be
// made; false when the window never became active.
[[nodiscard]] bool showPreview(forms::TCF_Preview7& preview, report::Report& report);

}  // namespace r214::testing
