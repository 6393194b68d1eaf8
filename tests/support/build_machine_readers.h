#pragma once

#include <gtest/gtest.h>

// For a test that reads what it wrote back with the build machine's own readers (qpdf,
// pdftotext, pdfinfo, pdffonts, unzip, Python): a Windows test program, run under Wine on the
// build machine, cannot start them, and skips the test rather than fail it.
#ifdef _WIN32
#define SKIP_WITHOUT_BUILD_MACHINE_READERS() GTEST_SKIP() << "a Windows program cannot start the build machine's readers"
#else
#define SKIP_WITHOUT_BUILD_MACHINE_READERS() static_cast<void>(0)
#endif
