# Debian's own source packages, fetched through a private apt configuration built from the
# machine's archive entries, so that the machine's apt setup is never changed.

apt_dir="$cache_root/apt"

private_apt() {
  local tool=$1; shift
  # As root apt hands downloads to its _apt user, which cannot write into root's home.
  local sandbox=()
  [[ $(id -u) -ne 0 ]] || sandbox=(-o APT::Sandbox::User=root)
  "$tool" "${sandbox[@]}" -o Dir::Etc::sourcelist="$apt_dir/none.list" \
          -o Dir::Etc::sourceparts="$apt_dir/sources.list.d" \
          -o Dir::State::Lists="$apt_dir/lists" \
          -o Dir::Cache="$apt_dir/cache" "$@"
}

# The same archives and suites as the machine's binary entries, as source entries.
write_source_entries() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/none.list"
  local found=0 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -e $file ]] || continue
    sed -E 's/^Types:.*$/Types: deb-src/' "$file" > "$apt_dir/sources.list.d/$(basename "$file")"
    found=1
  done
  if [[ -f /etc/apt/sources.list ]] && grep -qE '^deb ' /etc/apt/sources.list; then
    sed -nE 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list.d/sources.list"
    found=1
  fi
  ((found)) || die "no Debian archive is configured in /etc/apt"
}

refresh_source_lists() {
  [[ -f $apt_dir/lists/.fresh && -n $(find "$apt_dir/lists/.fresh" -mmin -60) ]] && return
  write_source_entries
  say "reading the archive's source lists"
  private_apt apt-get update -qq >/dev/null
  touch "$apt_dir/lists/.fresh"
}

# The source package and its version behind an installed (or else installable) binary package.
source_of() {
  local binary=$1
  if dpkg-query -W -f='${Status}' "$binary" 2>/dev/null | grep -q 'install ok installed'; then
    dpkg-query -W -f='${source:Package} ${source:Version}\n' "$binary"
    return
  fi
  apt-cache show --no-all-versions "$binary" | awk '
    /^Package:/ { name = $2 } /^Version:/ { version = $2 }
    /^Source:/ { name = $2; if ($3 != "") { version = $3; gsub(/[()]/, "", version) } }
    END { print name, version }'
}

versions_in_archive() {
  private_apt apt-cache showsrc "$1" 2>/dev/null | awk -v pkg="$1" '
    /^Package:/ { name = $2 } /^Version:/ && name == pkg { print $2 }'
}

newest_first() {
  local versions=() version sorted=()
  mapfile -t versions
  for version in "${versions[@]}"; do
    local place=0
    while ((place < ${#sorted[@]})) && dpkg --compare-versions "${sorted[place]}" gt "$version"; do
      ((place++)) || true
    done
    sorted=("${sorted[@]:0:place}" "$version" "${sorted[@]:place}")
  done
  printf '%s\n' "${sorted[@]}"
}

with_source_lock() {
  mkdir -p "$source_dir"
  (flock 9 && "$@") 9>"$source_dir/.lock"
}

# Prints the version of the source package to build, downloaded. When the archive no longer
# serves the wanted version (security updates replace it), the newest one it serves is used,
# which is also what a fresh Linux build would install. The choice is remembered, so that a
# later run finds its cached build without the network.
choose_source_version() {
  local package=$1 wanted=$2
  local choice
  choice="$source_dir/${package}_$(plain_version "$wanted").chosen"
  if [[ ! -f $choice ]]; then
    refresh_source_lists >&2
    local available candidate
    available=$(versions_in_archive "$package")
    [[ -n $available ]] || die "the archive has no source package $package"
    for candidate in "$wanted" $(newest_first <<<"$available"); do
      grep -qxF "$candidate" <<<"$available" || continue
      download_source "$package" "$candidate" >&2 || continue
      [[ $candidate == "$wanted" ]] \
        || say "warning: the archive no longer serves $package $wanted; using $candidate" >&2
      printf '%s\n' "$candidate" > "$choice"
      break
    done
    [[ -f $choice ]] || die "the archive serves no source of $package"
  fi
  cat "$choice"
}

source_dsc_of() {
  local plain
  plain=$(plain_version "$2")
  printf '%s\n' "$source_dir/${1}_$plain/${1}_$plain.dsc"
}

download_source() {
  local package=$1 version=$2 dsc
  dsc=$(source_dsc_of "$package" "$version")
  [[ -f $dsc ]] && return
  refresh_source_lists
  say "downloading Debian source $package $version"
  local folder
  folder=$(dirname "$dsc")
  rm -rf "$folder" && mkdir -p "$folder"
  if ! (cd "$folder" && private_apt apt-get source -qq --download-only "$package=$version" \
        >/dev/null 2>&1); then
    rm -rf "$folder"
    say "could not download the source of $package $version"
    return 1
  fi
}

# Unpacks the fetched source with Debian's patches applied.
unpack_source() {
  local dsc=$1 tree=$2
  rm -rf "$tree"
  mkdir -p "$(dirname "$tree")"
  dpkg-source -x "$dsc" "$tree" >/dev/null 2>&1 || die "could not unpack $dsc"
}
