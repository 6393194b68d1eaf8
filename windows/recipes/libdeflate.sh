# libdeflate, static. Its makefile names a MinGW static library the MSVC way; it is asked for
# the usual libdeflate.a instead.
recipe_binary=libdeflate-dev
recipe_cross_files=()
recipe_options="make libdeflate.a -O2"

build_recipe() {
  local source=$1 build=$2 prefix=$3
  quietly make -C "$source" -j"$jobs" CC="$triple-gcc-posix" AR="$triple-ar" \
    STATIC_LIB_SUFFIX=.a libdeflate.a
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$source/libdeflate.a" "$prefix/lib/"
  cp "$source/libdeflate.h" "$prefix/include/"
  local version
  version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' "$source/libdeflate.h")
  write_pkg_config "$prefix/lib/pkgconfig/libdeflate.pc" libdeflate "$version" -ldeflate
}
