#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins
  qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libzip-dev zipcmp zipmerge ziptool unzip zip libxml2-dev zlib1g-dev
  libxlsxwriter-dev
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk poppler-utils sqlite3 xvfb xauth
  # the test workbooks of the statement import are written by a script with these
  python3 python3-openpyxl python3-xlwt python3-xlsxwriter
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
