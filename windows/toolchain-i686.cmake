# Cross-compiles for 32-bit Windows with MinGW-w64's POSIX-thread compilers (std::thread and
# std::mutex need them). Prefixes of the cross-built libraries are added to CMAKE_FIND_ROOT_PATH
# by the caller, so nothing from the build machine's own /usr is ever found for the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
