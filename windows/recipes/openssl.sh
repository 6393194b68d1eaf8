# OpenSSL's libcrypto only, static, with the algorithms Debian leaves out left out here too.
recipe_binary=libssl-dev
recipe_cross_files=()
case $arch in
  i686) openssl_target=mingw ;;
  x86_64) openssl_target=mingw64 ;;
esac
openssl_options=(no-shared no-tests no-idea no-mdc2 no-rc5 no-zlib no-ssl3 no-ssl3-method
                 enable-rfc3779 enable-cms no-capieng no-rdrand)
recipe_options="$openssl_target ${openssl_options[*]}"

build_recipe() {
  local source=$1 build=$2 prefix=$3
  cd "$build" || return
  CC="$triple-gcc-posix" AR="$triple-ar" RANLIB="$triple-ranlib" RC="$triple-windres" \
    quietly perl "$source/Configure" "$openssl_target" "${openssl_options[@]}" \
      --prefix="$prefix" --libdir=lib
  quietly make -j"$jobs" build_generated
  quietly make -j"$jobs" libcrypto.a libcrypto.pc
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include/openssl"
  cp libcrypto.a "$prefix/lib/"
  cp libcrypto.pc "$prefix/lib/pkgconfig/"
  cp "$source"/include/openssl/*.h include/openssl/*.h "$prefix/include/openssl/"
}
