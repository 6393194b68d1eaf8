#pragma once

#include <gtest/gtest.h>

namespace r214::testing {

// Whether a test can read back what it wrote with the build machine's own readers (qpdf,
// pdftotext, pdfinfo, pdffonts, unzip, Python): a Windows test program, run under Wine on the
// build machine, cannot start them.
#ifdef _WIN32
constexpr bool buildMachineReaders = false;
#else
constexpr bool buildMachineReaders = true;
#endif

}  // namespace r214::testing

// A test that only reads back skips without the readers rather than fail.
#define SKIP_WITHOUT_BUILD_MACHINE_READERS()                                                                   \
    do {                                                                                                       \
        if (!r214::testing::buildMachineReaders)                                                               \
            GTEST_SKIP() << "a Windows program cannot start the build machine's readers";                      \
    } while (0)
