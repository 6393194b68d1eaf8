# libxlsxwriter, static, with its bundled minizip (Debian's system minizip is a Linux library)
# and bundled MD5, built against the zlib above.
recipe_binary=libxlsxwriter-dev
recipe_depends=(zlib)
xlsxwriter_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=OFF
                    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF)
recipe_options="${xlsxwriter_options[*]}"

build_recipe() {
  local source=$1 build=$2 prefix=$3
  quietly cmake -G Ninja -S "$source" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$windows_dir/toolchain-$arch.cmake" \
    -DCMAKE_FIND_ROOT_PATH="${prefix_of[zlib]}" "${xlsxwriter_options[@]}"
  quietly cmake --build "$build" --parallel "$jobs"
  quietly cmake --install "$build"
  # Its pkg-config file names zlib by flag only; the zlib above is found by name instead.
  sed -i -e 's/ -lz$//' -e '/^Libs:/i Requires: zlib' "$prefix/lib/pkgconfig/xlsxwriter.pc"
}
