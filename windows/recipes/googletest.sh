# GoogleTest without GoogleMock, static. Threads through Windows' own primitives: its pthread path does not fit
# MinGW's winpthreads.
recipe_binary=libgtest-dev
googletest_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF
                    -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON)
recipe_options="${googletest_options[*]}"

build_recipe() {
  local source=$1 build=$2 prefix=$3
  quietly cmake -G Ninja -S "$source" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$windows_dir/toolchain-$arch.cmake" "${googletest_options[@]}"
  quietly cmake --build "$build" --parallel "$jobs"
  quietly cmake --install "$build"
}
