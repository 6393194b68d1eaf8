#!/usr/bin/env bash
# Cross-builds, for Windows, every third-party library the project needs, from Debian's own
# source packages of the versions the Linux build uses. Each library is installed in its own
# prefix under ~/.cache/r214-windows/ARCH/, named by version and a hash of its build options,
# and is built again only when one of those changes.
#
#   windows/third_party.sh ARCH [LIBRARY...]     ARCH: i686 or x86_64
#
# With LIBRARY names, only those (and what they build against) are made.
set -euo pipefail

arch=${1:-}
case $arch in
  i686) compiler_package=g++-mingw-w64-i686-posix ;;
  x86_64) compiler_package=g++-mingw-w64-x86-64-posix ;;
  *) echo "usage: $0 i686|x86_64 [LIBRARY...]" >&2; exit 2 ;;
esac
shift
triple=$arch-w64-mingw32

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
source "$here/lib/debian_source.sh"
source "$here/lib/run_recipe.sh"

ensure_packages "$compiler_package" cmake ninja-build meson pkg-config dpkg-dev patch perl \
  tcl qt6-base-dev qt6-base-dev-tools qt6-translations-l10n

all_recipes=(zlib sqlite openssl libdeflate harfbuzz libxlsxwriter googletest qt qt_translations)
wanted=("$@")
((${#wanted[@]})) || wanted=("${all_recipes[@]}")

mkdir -p "$log_dir" "$cache_root/$arch"
declare -A prefix_of
started=$SECONDS
for name in "${wanted[@]}"; do
  [[ -f $here/recipes/$name.sh ]] || die "no recipe for $name (known: ${all_recipes[*]})"
  run_recipe "$name"
done

# The prefixes of this architecture's current builds, one "name path" a line, for the build
# of the project itself; what an earlier run with other library names recorded is kept.
declare -A recorded
listing="$cache_root/$arch/prefixes"
if [[ -f $listing ]]; then
  while read -r name prefix; do recorded[$name]=$prefix; done < "$listing"
fi
for name in "${!prefix_of[@]}"; do recorded[$name]=${prefix_of[$name]}; done
for name in "${all_recipes[@]}"; do
  [[ -z ${recorded[$name]:-} ]] || printf '%s %s\n' "$name" "${recorded[$name]}"
done > "$listing.new"
mv "$listing.new" "$listing"
say "done in $((SECONDS - started)) s; prefixes listed in $cache_root/$arch/prefixes"
