# HarfBuzz with its subsetter, static, and without the font and text libraries it can use: the
# project only reads OpenType tables and subsets fonts.
recipe_binary=libharfbuzz-dev
recipe_cross_files=("meson-cross-$arch.txt")
harfbuzz_options=(--buildtype=release --default-library=static --wrap-mode=nodownload
  -Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dchafa=disabled -Dicu=disabled
  -Dfreetype=disabled -Dgraphite2=disabled -Dtests=disabled -Dintrospection=disabled
  -Ddocs=disabled -Dbenchmark=disabled)
recipe_options="${harfbuzz_options[*]}"

build_recipe() {
  local source=$1 build=$2 prefix=$3
  quietly meson setup "$build" "$source" --cross-file "$windows_dir/meson-cross-$arch.txt" \
    --prefix="$prefix" --libdir=lib "${harfbuzz_options[@]}"
  quietly ninja -C "$build" -j"$jobs"
  quietly meson install -C "$build" --quiet
}
