# zlib, static, for libxlsxwriter. Debian's source drops zlib's Windows makefiles and zlib's
# configure refuses MinGW, so its few sources are compiled directly.
recipe_binary=zlib1g-dev
recipe_cross_files=()
zlib_sources=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate
              inftrees trees uncompr zutil)
zlib_flags=(-O2 -Wall)
recipe_options="${zlib_flags[*]} ${zlib_sources[*]}"

build_recipe() {
  local source=$1 build=$2 prefix=$3 name
  for name in "${zlib_sources[@]}"; do
    quietly "$triple-gcc-posix" "${zlib_flags[@]}" -c "$source/$name.c" -o "$build/$name.o"
  done
  mkdir -p "$prefix/lib" "$prefix/include"
  "$triple-ar" rcs "$prefix/lib/libz.a" "$build"/*.o
  cp "$source/zlib.h" "$source/zconf.h" "$prefix/include/"
  local version
  version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$source/zlib.h")
  write_pkg_config "$prefix/lib/pkgconfig/zlib.pc" zlib "$version" -lz
}
