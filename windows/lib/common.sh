# Paths, logging and the cache key shared by every recipe. Sourced by third_party.sh.

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/r214-windows"
log_dir="$cache_root/logs"
source_dir="$cache_root/src"
windows_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

say() { printf '%s [%s] %s\n' "$(date +%H:%M:%S)" "$arch" "$*"; }
die() { say "error: $*" >&2; exit 1; }

# Builds run at the lowest priority: the machine is shared with other work.
jobs=$(nproc)
quietly() { nice -n 19 "$@"; }

ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  say "installing ${missing[*]}"
  local sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# A version without its epoch, so that it can stand in a folder name.
plain_version() { printf '%s' "${1#*:}"; }

# Everything that changes what a recipe produces: its options, the files describing the target
# to its build system, the compiler, the patches, and the prefixes of the libraries it builds
# against.
options_hash() {
  {
    printf '%s\n' "$recipe_options"
    local file
    for file in "${recipe_cross_files[@]}"; do cat "$windows_dir/$file"; done
    "$triple-g++-posix" --version | head -n 1
    local patch
    for patch in "$windows_dir/patches/$recipe_name"/*.patch; do
      [[ -e $patch ]] && cat "$patch"
    done
    local dependency
    for dependency in "${recipe_depends[@]}"; do printf '%s\n' "${prefix_of[$dependency]}"; done
  } | sha256sum | cut -c1-10
}

apply_patches() {
  local tree=$1 patch
  for patch in "$windows_dir/patches/$recipe_name"/*.patch; do
    [[ -e $patch ]] || continue
    say "applying $(basename "$patch")"
    patch -d "$tree" -p1 --forward --quiet < "$patch"
  done
}

# A pkg-config file that finds its prefix from where it lies, so that a prefix can be moved.
write_pkg_config() {
  local file=$1 name=$2 version=$3 libs=$4 requires=${5:-}
  mkdir -p "$(dirname "$file")"
  cat > "$file" <<PC
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for Windows ($arch)
Version: $version
Requires: $requires
Libs: -L\${libdir} $libs
Cflags: -I\${includedir}
PC
}
