# check_imports FOLDER ARCH: every DLL that a program or DLL in FOLDER (or its plugin folders)
# imports is in FOLDER itself, where Windows looks first, or comes with Windows. Prints each
# missing one.
check_imports() {
  local folder=$1 objdump=$2-w64-mingw32-objdump missing=0 file dll
  declare -A shipped=() system=()
  while IFS= read -r file; do shipped[${file,,}]=1; done < <(find "$folder" -maxdepth 1 -iname '*.dll' -printf '%f\n')
  while IFS= read -r dll; do
    [[ -z $dll || $dll == \#* ]] || system[${dll,,}]=1
  done < "$windows_dir/system_dlls.txt"
  while IFS= read -r file; do
    while IFS= read -r dll; do
      dll=${dll,,}
      [[ -n ${shipped[$dll]:-} || -n ${system[$dll]:-} || $dll == api-ms-win-* ]] && continue
      echo "missing: ${file#"$folder"/} imports $dll" >&2
      missing=1
    done < <("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
  done < <(find "$folder" -type f \( -iname '*.dll' -o -iname '*.exe' \))
  return "$missing"
}
