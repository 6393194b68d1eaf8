#!/usr/bin/env bash
# Packs a Windows build (windows/build.sh ARCH) into build-windows-ARCH/r214-VERSION-windows-ARCH.zip:
# the library and the tool, the Qt DLLs and plugins they load, the MinGW runtime, Qt's pt_BR
# translations, the report's fonts and LEIA-ME.txt. Files carry the last commit's time, so two
# packs of one commit give the same bytes.
set -euo pipefail

arch=${1:-}
case $arch in
  i686) runtime_dlls=(libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll) ;;
  x86_64) runtime_dlls=(libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll) ;;
  *) echo "usage: $0 i686|x86_64" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$root/build-windows-$arch
triple=$arch-w64-mingw32
source "$here/lib/common.sh"
source "$here/lib/prefixes.sh"
source "$here/lib/check_imports.sh"
read_prefixes "$arch"
qt=${prefix_of[qt]}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=r214-$version-windows-$arch
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage"/{platforms,styles,sqldrivers}

cp "$build"/r214.dll "$build"/r214.exe "$stage/"
cp -r "$build/fonts" "$build/translations" "$stage/"
for module in Core Gui Widgets PrintSupport Sql; do cp "$qt/bin/Qt6$module.dll" "$stage/"; done
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$qt/plugins/sqldrivers/qsqlodbc.dll" "$stage/sqldrivers/"
for dll in "${runtime_dlls[@]}"; do cp "$("$triple-g++-posix" -print-file-name="$dll")" "$stage/"; done
# Notepad reads UTF-8 and Windows' line ends.
sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$arch/g" -e 's/$/\r/' "$here/LEIA-ME.txt" \
  | { printf '\xef\xbb\xbf'; cat; } > "$stage/LEIA-ME.txt"

"$triple-strip" --strip-unneeded "$stage/r214.dll" "$stage/r214.exe"
check_imports "$stage" "$arch" || die "the package would not run on a clean Windows: DLLs missing above"

commit_time=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
find "$stage" -exec touch -h -d "@$commit_time" {} +
rm -f "$build/$name.zip"
(cd "$build/package" && find "$name" | LC_ALL=C sort | zip -q -X -D "$build/$name.zip" -@)
say "packed $build/$name.zip ($(du -k "$build/$name.zip" | cut -f1) kB)"
