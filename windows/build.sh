#!/usr/bin/env bash
# Cross-builds R214 for Windows on Debian 12 and packs it:
#
#   windows/build.sh i686|x86_64
#
# The third-party libraries come from windows/third_party.sh (built once, then cached); the
# library (r214.dll), the tool (r214.exe), the test programs and the portable benchmarks go to
# build-windows-ARCH/, and build-windows-ARCH/r214-VERSION-windows-ARCH.zip holds everything a
# Windows machine needs to run them.
set -euo pipefail

arch=${1:-}
case $arch in
  i686 | x86_64) ;;
  *) echo "usage: $0 i686|x86_64" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$root/build-windows-$arch
started=$SECONDS

"$here/third_party.sh" "$arch"
source "$here/lib/common.sh"
source "$here/lib/prefixes.sh"
read_prefixes "$arch"
# The report's fonts, Qt's translations and the PDF's colour profile come from the build machine's files.
ensure_packages zip fonts-liberation fonts-dejavu-core qt6-translations-l10n icc-profiles-free binutils-mingw-w64

# pkg-config reads only the cross prefixes' files, never the build machine's.
pkg_config_dirs=()
for prefix in "${prefixes[@]}"; do
  [[ -d $prefix/lib/pkgconfig ]] && pkg_config_dirs+=("$prefix/lib/pkgconfig")
done
export PKG_CONFIG_LIBDIR
PKG_CONFIG_LIBDIR=$(IFS=:; echo "${pkg_config_dirs[*]}")
export PKG_CONFIG_PATH=

# A compiler cache, when the machine has one, makes CI's rebuilds of an unchanged tree quick.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
find_root_path=$(IFS=';'; echo "${prefixes[*]}")
"${prefix_of[qt]}/bin/qt-cmake" -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DCMAKE_FIND_ROOT_PATH="$find_root_path" \
  -DOPENSSL_ROOT_DIR="${prefix_of[openssl]}" -DOPENSSL_USE_STATIC_LIBS=TRUE \
  -DR214_QT_TRANSLATIONS_DIR="${prefix_of[qt_translations]}/translations" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

"$here/pack.sh" "$arch"
echo "windows/build.sh $arch: done in $((SECONDS - started)) s"
