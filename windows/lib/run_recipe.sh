# Runs one recipe: finds its cached prefix or builds it. A recipe file sets
#   recipe_binary   the Debian binary package whose version the Linux build uses
#   recipe_source   1 when it builds from the source package (0: it copies installed files)
#   recipe_options  everything that changes the result besides version and toolchain
#   recipe_depends  the recipes it builds against
#   recipe_cross_files  the files under windows/ that describe the target to its build system
#                   (by default the CMake toolchain files)
# and defines build_recipe SOURCE_TREE BUILD_DIR PREFIX.

reset_recipe() {
  recipe_name=$1 recipe_source=1 recipe_options='' recipe_depends=()
  recipe_cross_files=(toolchain-mingw.cmake "toolchain-$arch.cmake")
  source "$windows_dir/recipes/$1.sh"
}

run_recipe() {
  local name=$1
  [[ -n ${prefix_of[$name]:-} ]] && return
  reset_recipe "$name"
  local dependency
  for dependency in "${recipe_depends[@]}"; do run_recipe "$dependency"; done
  # The dependencies' recipes overwrote the variables: read this one again.
  reset_recipe "$name"

  local package wanted version
  read -r package wanted < <(source_of "$recipe_binary")
  [[ -n $package && -n $wanted ]] || die "cannot tell which $recipe_binary the Linux build uses"
  if ((recipe_source)); then
    version=$(with_source_lock choose_source_version "$package" "$wanted")
  else
    version=$wanted
  fi
  local hash
  hash=$(options_hash)
  local prefix="$cache_root/$arch/$name-$(plain_version "$version")-$hash"
  local log="$log_dir/$arch-$name.log"
  local started=$SECONDS
  if [[ -f $prefix/.complete ]]; then
    say "cached: $name $version in $prefix"
    printf '%s %s %s %s cached %d\n' "$(date -Is)" "$arch" "$name" "$version" 0 >> "$log_dir/times.txt"
    prefix_of[$name]=$prefix
    return
  fi

  # CI cannot wait for Qt: it asks for the cache alone and skips its Windows stage without it.
  if [[ -n ${R214_WINDOWS_CACHED_ONLY:-} ]]; then
    say "not cached: $name $version (expected in $prefix)"
    exit 3
  fi
  local work="$cache_root/$arch/build/${prefix##*/}"
  rm -rf "$prefix"
  if [[ -f $work/.unpacked ]]; then
    printf '\n--- resumed %s\n' "$(date -Is)" >> "$log"
    # An interrupted build goes on where it stopped: Qt's takes most of an hour.
    say "resuming the build of $name $version in $work (log: $log)"
  else
    say "building $name $version (log: $log)"
    : > "$log"
    rm -rf "$work"
    mkdir -p "$work/build"
    if ((recipe_source)); then
      with_source_lock download_source "$package" "$version" || die "cannot build $name"
      unpack_source "$(source_dsc_of "$package" "$version")" "$work/source"
      apply_patches "$work/source"
    fi
    touch "$work/.unpacked"
  fi
  # In the background, so that a failing step stops the build (errexit is off inside a condition).
  (build_recipe "$work/source" "$work/build" "$prefix") >> "$log" 2>&1 &
  if ! wait $!; then
    tail -n 30 "$log" >&2
    die "building $name failed; see $log (a new run resumes the build)"
  fi
  touch "$prefix/.complete"
  rm -rf "$work"
  local took=$((SECONDS - started))
  say "built $name $version in $took s: $prefix"
  printf '%s %s %s %s built %d\n' "$(date -Is)" "$arch" "$name" "$version" "$took" >> "$log_dir/times.txt"
  prefix_of[$name]=$prefix
}
