#!/usr/bin/env bash
# Makes the Debian packages of a built tree in its folder: libr214-N (the shared library),
# libr214-dev (header, link and pkg-config file) and r214 (the tool and its man page), as Debian
# makes them: stripped, with copyright and changelog, dependencies read from the binaries, a
# shlibs file and the ldconfig trigger. Every file time is the last commit's (SOURCE_DATE_EPOCH
# when set), so two builds of one commit give the same bytes.
# usage: cmake/debian_packages.sh BUILD_FOLDER VERSION
set -euo pipefail
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
version=$2
major=${version%%.*}
debian=$source/cmake/debian

package_version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
if [[ ${package_version%-*} != "$version" ]]; then
  echo "cmake/debian/changelog's latest entry is $package_version, the project is $version: add an entry" >&2
  exit 1
fi
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$debian/changelog" -S Timestamp)
fi
export SOURCE_DATE_EPOCH
architecture=$(dpkg --print-architecture)
maintainer=$(dpkg-parsechangelog -l "$debian/changelog" -S Maintainer)
library=libr214-$major

# Laid out as a Debian source's build: debian/control, and each package's files in debian/PACKAGE.
work=$build/debian-packages
stage=$work/debian
rm -rf "$work"
mkdir -p "$stage"
umask 022

# package component...
install_components() {
  local package=$1
  shift
  for component in "$@"; do
    DESTDIR=$stage/$package cmake --install "$build" --prefix /usr --component "$component" >/dev/null
  done
  mkdir -p "$stage/$package/DEBIAN" "$stage/$package/usr/share/doc/$package"
  cp "$debian/copyright" "$stage/$package/usr/share/doc/$package/"
  gzip -9n <"$debian/changelog" >"$stage/$package/usr/share/doc/$package/changelog.Debian.gz"
  # The packages are built for the plant's machines, not uploaded to Debian: no bug asks for them,
  # so their first changelog entry closes none.
  mkdir -p "$stage/$package/usr/share/lintian/overrides"
  echo "initial-upload-closes-no-bugs" >"$stage/$package/usr/share/lintian/overrides/$package"
}
install_components "$library" library
install_components libr214-dev development
install_components r214 tool
gzip -9n "$stage/r214/usr/share/man/man1/r214.1"

# As dh_strip does: no symbols but those a library exports, no notes or comments.
while IFS= read -r -d '' file; do
  if [[ $(file -b "$file") == ELF*shared\ object* && $file == *.so.* ]]; then
    strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file"
    chmod 644 "$file"
  elif [[ $(file -b "$file") == ELF* ]]; then
    strip --remove-section=.comment --remove-section=.note "$file"
  fi
done < <(find "$stage" -type f -print0)

# dpkg-shlibdeps reads the packages' names from the control file.
printf 'Source: r214\n\nPackage: %s\nArchitecture: any\n\nPackage: r214\nArchitecture: any\n' "$library" \
  >"$stage/control"
linked() {
  (cd "$work" && dpkg-shlibdeps -O "$@") | sed -n 's/^shlibs:Depends=//p'
}

# Installed-Size as dpkg-gencontrol counts it: files and links by their own size in KiB rounded
# up, anything else one KiB.
installed_size() {
  find "$1" -mindepth 1 -path "$1/DEBIAN" -prune -o -printf '%y %s\n' |
    awk '$1 == "f" || $1 == "l" { total += int(($2 + 1023) / 1024); next } { total += 1 } END { print total }'
}

# package section depends description...
write_control() {
  local package=$1 section=$2 depends=$3
  shift 3
  local root=$stage/$package
  {
    echo "Package: $package"
    echo "Source: r214"
    echo "Version: $package_version"
    echo "Architecture: $architecture"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $(installed_size "$root")"
    echo "Depends: $depends"
    [[ $package != "$library" ]] || echo "Recommends: qt6-translations-l10n"
    echo "Section: $section"
    echo "Priority: optional"
    [[ $package == r214 ]] || echo "Multi-Arch: same"
    echo "Description: $1"
    shift
    for line in "$@"; do echo " $line"; done
  } >"$root/DEBIAN/control"
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0r md5sum) \
    >"$root/DEBIAN/md5sums"
}

libdir=$(cd "$stage/$library/usr" && find . -name "libr214.so.$major" -printf '%h\n' | sed 's|^\./||')
echo "libr214 $major $library (>= $version)" >"$stage/$library/DEBIAN/shlibs"
echo "activate-noawait ldconfig" >"$stage/$library/DEBIAN/triggers"

# What the library loads at run time cannot be read from it: Qt's platform plugins and the fonts
# the report is laid out with.
write_control "$library" libs \
  "$(linked -e"debian/$library/usr/$libdir/libr214.so.$major"), qt6-qpa-plugins, fonts-liberation, fonts-dejavu-core" \
  "slaughter-characteristics traceability report R214 - shared library" \
  "R214 lists every carcass of a meat-packing plant's slaughter day for one" \
  "production line, optionally one lot and a set of destinations, and closes" \
  "with seven summaries. The suite's host program loads this library and calls" \
  "its C functions to open the report's window, which shows, prints and saves" \
  "the report as an archive PDF (PDF/A-2b) or a spreadsheet."

write_control libr214-dev libdevel "$library (= $package_version)" \
  "slaughter-characteristics traceability report R214 - development files" \
  "R214 lists every carcass of a meat-packing plant's slaughter day and closes" \
  "with seven summaries; its library is loaded by the suite's host program." \
  "This package holds what a host is built with: the C header r214.h, the" \
  "link to the library and its pkg-config file (pkg-config --cflags --libs r214)."

write_control r214 misc "$(linked -e"debian/r214/usr/bin/r214"), $library (= $package_version)" \
  "command-line tool for the R214 slaughter traceability report" \
  "The r214 tool stands in for the suite's host program: it loads the R214" \
  "library and opens its window, writes the report of a production line's" \
  "slaughter day as PDF, page images or a spreadsheet without a display, prints" \
  "the report's rows as text, and creates demo databases. Its texts are in" \
  "Brazilian Portuguese, as is its man page."

for package in "$library" libr214-dev r214; do
  root=$stage/$package
  find "$root" -type d -exec chmod 755 {} +
  find "$root/DEBIAN" -type f -exec chmod 644 {} +
  find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$build/${package}_"*.deb
  dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" \
    "$build/${package}_${package_version}_$architecture.deb" >/dev/null
  echo "$build/${package}_${package_version}_$architecture.deb"
done
