#!/usr/bin/env bash
# Tests the Windows builds (windows/build.sh ARCH first):
#
#   windows/test.sh
#
# - both DLLs export exactly the five functions of r214.h, by their plain names;
# - both packages import nothing that neither they nor Windows hold;
# - under wine64, in a throwaway Wine prefix set to Brazilian Portuguese (ANSI code page 1252):
#   the x86_64 test programs; a plain C host that loads r214.dll from the unpacked package, in a
#   folder whose name has accents and blanks, and calls the five functions against a demo
#   database; and `r214.exe pdf`, whose text and pages must equal the Linux build's for the same
#   day (build/r214, from the README's first command).
# The i686 build runs nowhere here (this kernel runs no 32-bit programs): it is only inspected.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
arch=x86_64
source "$here/lib/common.sh"
source "$here/lib/prefixes.sh"
source "$here/lib/check_imports.sh"
ensure_packages wine64 binutils-mingw-w64 unzip poppler-utils imagemagick xvfb xauth

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# --- what can be checked of both architectures without running them
expected_exports=$'DBSyncXE\nEx_F_RRastreabilidadeCaracterisitcasAbate\nLibExit\nR214LastError\nSetEmpresa'
for each in i686 x86_64; do
  dll=$root/build-windows-$each/r214.dll
  [[ -f $dll ]] || { fail "$dll is missing: run windows/build.sh $each"; continue; }
  exports=$("$each-w64-mingw32-objdump" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' \
    | sed -n 's/^\s*\[\s*[0-9]*\] //p' | LC_ALL=C sort)
  if [[ $exports == "$expected_exports" ]]; then pass "$each r214.dll exports exactly: $(echo $exports)"
  else fail "$each r214.dll exports: $(echo $exports)"; fi
  zip=$(ls "$root/build-windows-$each"/r214-*-windows-"$each".zip 2>/dev/null | head -n 1)
  [[ -n $zip ]] || { fail "no package in build-windows-$each"; continue; }
  unpacked=$(mktemp -d)
  unzip -q "$zip" -d "$unpacked"
  if check_imports "$unpacked"/*/ "$each"; then pass "$each package is self-contained"; else fail "$each package lacks DLLs"; fi
  rm -rf "$unpacked"
done

# --- x86_64 under Wine
build=$root/build-windows-$arch
read_prefixes "$arch"
# Debian's wine64 package keeps its loader out of PATH.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
scratch=$(mktemp -d)
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
# A virtual display from the prefix's start, for the programs that show windows: Wine activates
# no window without one.
Xvfb :214 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
display_server=$!
trap 'kill $display_server 2>/dev/null; "$wineserver" -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
export DISPLAY=:214
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The Brazilian settings: Wine takes the Windows locale, and the ANSI code page 1252, from these.
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
export R214_ROLE_PASSWORD=${R214_ROLE_PASSWORD:-TESTROLE0PASSWORD0FOR0SUITE01}
"$wine64" wineboot --init >/dev/null 2>&1
runtime_dir=$(dirname "$("$arch-w64-mingw32-g++-posix" -print-file-name=libstdc++-6.dll)")
pthread_dir=$(dirname "$("$arch-w64-mingw32-g++-posix" -print-file-name=libwinpthread-1.dll)")
to_windows() { "$wine64" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
build_path="$(to_windows "${prefix_of[qt]}/bin");$(to_windows "$runtime_dir");$(to_windows "$pthread_dir")"

# The test programs, each in one process, from the build folder, where Qt's prefix supplies the
# plugins and the build folder the fonts; what they would read back with the build machine's
# own readers (qpdf, pdftotext, unzip) they skip, as a Windows program cannot start those.
for name in test_data test_embedded test_session test_search test_report test_forms test_reports test_library; do
  program=$build/$name.exe
  # Wine may end a program that crashed with exit code 0: only GoogleTest's closing line, with no
  # failure before it, tells that every test ran and passed.
  if (cd "$build" && WINEPATH="$build_path" timeout 900 "$wine64" "$program" --gtest_brief=1 \
        > "$scratch/$name.log" 2>&1) && grep -q '^\[  PASSED  \] [0-9]* tests\?\.' "$scratch/$name.log" \
     && ! grep -q '^\[  FAILED  \]' "$scratch/$name.log"; then
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?.*/\1/p' "$scratch/$name.log" | tail -n 1)
    pass "$name ($(grep -o '[0-9]* tests\? from' "$scratch/$name.log" | tail -n 1 | cut -d' ' -f1) tests; ${skipped:-0} skipped)"
  else
    fail "$name:"; grep -E '^\[  FAILED|Failure|error|^wine: Unhandled' "$scratch/$name.log" | head -n 40 >&2
  fi
done

# The package as a plant would use it, unpacked into a folder with accents and blanks, with
# nothing else on the search path.
plant="$scratch/Relatórios Abate/R214"
mkdir -p "$plant"
unzip -q "$(ls "$build"/r214-*-windows-"$arch".zip | head -n 1)" -d "$scratch/unpacked"
cp -r "$scratch"/unpacked/*/. "$plant/"
cp "$build/plain_host.exe" "$plant/"
linux_tool=$root/build/r214
[[ -x $linux_tool ]] || { fail "$linux_tool is missing: run the README's first command"; exit 1; }
database=$scratch/planta
"$linux_tool" demo-db "$database" --days 2 --carcasses-per-day 300 --seed 7 >/dev/null
day=$(date +%F)
connection="SERVER NAME=$(to_windows "$database")"$'\r\n'"USER NAME=DEMO"$'\r\n'"PASSWORD=demo"$'\r\n'"DEFAULT COMPANY=1"
host_output=$(cd "$plant" && "$wine64" plain_host.exe r214.dll "$connection" 2>/dev/null | tr -d '\r')
one_load=$'DBSyncXE 0 \nSetEmpresa 0 \nSetEmpresa (outra thread) 1 A biblioteca R214 só pode ser chamada pela thread que a carregou, a da interface do usuário.\nSetEmpresa 0 \nEx_F_RRastreabilidadeCaracterisitcasAbate 0 \nLibExit 0 \nunloaded'
if [[ $host_output == "$one_load"$'\n'"$one_load" ]]; then pass "C host: LoadLibraryW, five calls, twice, from \"Relatórios Abate\""
else fail "C host printed:"; echo "$host_output" >&2; fi

report=(--server "$database" --user DEMO --password demo --line 1 --date "$day")
windows_report=(--server "$(to_windows "$database")" --user DEMO --password demo --line 1 --date "$day")
"$linux_tool" pdf "${report[@]}" -o "$scratch/linux.pdf"
(cd "$plant" && "$wine64" r214.exe pdf "${windows_report[@]}" -o "$(to_windows "$scratch/windows.pdf")" >/dev/null 2>&1) \
  || fail "r214.exe pdf failed"
# The emission time is the only text that may differ between the two runs.
layout_text() { pdftotext -layout "$1" - | sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}(:[0-9]{2})?#EMISSAO#g'; }
if [[ -f $scratch/windows.pdf ]] && diff <(layout_text "$scratch/linux.pdf") <(layout_text "$scratch/windows.pdf") > "$scratch/text.diff"; then
  pass "r214.exe pdf: the same text as Linux ($(pdfinfo "$scratch/windows.pdf" | sed -n 's/^Pages: *//p') pages)"
else
  fail "r214.exe pdf text differs from Linux:"; head -n 20 "$scratch/text.diff" >&2
fi
if [[ -f $scratch/windows.pdf ]]; then
  pdftoppm -png -r 80 "$scratch/linux.pdf" "$scratch/linux"
  pdftoppm -png -r 80 "$scratch/windows.pdf" "$scratch/windows"
  worst=0
  for page in "$scratch"/linux-*.png; do
    other=$scratch/windows-${page##*/linux-}
    # Root-mean-square difference, 0 to 1: anti-aliasing and the emission time stay far below 1 %.
    difference=$(compare -metric RMSE "$page" "$other" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/') || true
    worst=$(awk -v a="$worst" -v b="$difference" 'BEGIN { print (b > a) ? b : a }')
  done
  if awk -v w="$worst" 'BEGIN { exit !(w < 0.01) }'; then pass "pages match Linux's (worst RMSE $worst)"
  else fail "pages differ from Linux's (worst RMSE $worst)"; fi
fi

((failures == 0)) || { echo "windows/test.sh: $failures failed" >&2; exit 1; }
echo "windows/test.sh: all passed"
