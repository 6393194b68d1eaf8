# Qt itself, shared (DLLs), with only the modules and plugins the project uses. Host tools (moc,
# uic, rcc) come from the build machine's own Qt of the same version.
recipe_binary=qt6-base-dev
qt_arguments=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  # Everything Qt links is its own bundled copy: nothing else has to ship beside its DLLs.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF
  # Debian's source lacks wintab.h, which tablet events need.
  -DFEATURE_tabletevent=OFF
  # The windows platform plugin of 6.4 does not compile without OpenGL.
  -DFEATURE_opengl=ON -DINPUT_opengl=desktop
  # Direct2D stays on (its default): without it 6.4's Gui leaves out the DirectWrite font
  # engine that PrintSupport links to.
  # The project embeds its own SQLite; databases of other systems are reached through ODBC.
  -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=ON -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF
  -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF
)
recipe_options="${qt_arguments[*]}"

build_recipe() {
  local source=$1 build=$2 prefix=$3
  # Qt's qt-cmake loads the toolchain Qt was built with from where it was: keep a copy in the
  # prefix, so that the cross Qt goes on working wherever this checkout goes.
  local toolchain="$prefix/lib/cmake/mingw-toolchain"
  mkdir -p "$toolchain"
  cp "$windows_dir/toolchain-mingw.cmake" "$windows_dir/toolchain-$arch.cmake" "$toolchain/"
  quietly cmake -G Ninja -S "$source" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain/toolchain-$arch.cmake" "${qt_arguments[@]}"
  quietly cmake --build "$build" --parallel "$jobs"
  quietly cmake --install "$build"
}
