#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and builds everything in Release.
# Safe to run again: it installs only what is missing and rebuilds incrementally.
set -euo pipefail

packages=(
  build-essential cmake pkg-config file
  qt6-base-dev libsqlite3-dev libssl-dev
  libgtest-dev libxlsxwriter-dev unzip
  libharfbuzz-dev libdeflate-dev
  fonts-liberation fonts-dejavu-core poppler-utils qpdf
  icc-profiles-free
  qt6-translations-l10n
  locales
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # A fresh machine has empty package lists; refresh them only when an install cannot proceed.
  if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

# The tests run once more in the plant's Brazilian settings, which a fresh machine lacks.
if ! locale -a 2>/dev/null | grep -qx 'pt_BR.utf8'; then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  echo "Generating the pt_BR.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --parallel "$(nproc)"
