# SQLite as its amalgamation, made on the build machine from Debian's source tree and compiled
# for Windows into a static library.
recipe_binary=libsqlite3-dev
recipe_cross_files=()
# The features Debian builds SQLite with (its rules and configure switches), so that SQL
# behaves the same on both systems.
sqlite_flags=(-O2 -fno-strict-aliasing
  -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5
  -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY
  -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ALLOW_ROWID_IN_VIEW
  -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1
  -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS3_TOKENIZER=1
  -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK
  -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000)
recipe_options="${sqlite_flags[*]}"

build_recipe() {
  local source=$1 build=$2 prefix=$3
  (cd "$build" && quietly "$source/configure" --disable-tcl && quietly make -j"$jobs" sqlite3.c)
  quietly "$triple-gcc-posix" "${sqlite_flags[@]}" -c "$build/sqlite3.c" -o "$build/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  "$triple-ar" rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$source/src/sqlite3ext.h" "$prefix/include/"
  write_pkg_config "$prefix/lib/pkgconfig/sqlite3.pc" sqlite3 "$(<"$source/VERSION")" -lsqlite3
}
