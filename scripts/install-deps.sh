#!/usr/bin/env bash
# Installs every Debian 12 package the build, the programs and the tests need.
# Safe to run again: apt skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-serialport-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libxkbcommon-dev libgl-dev
  libfreexl-dev libgsf-1-dev libxlsxwriter-dev libkainjow-mustache-dev libzip-dev libsodium-dev libpcsclite-dev libjpeg-dev
  pcscd libccid pcsc-tools vsmartcard-vpcd
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql postgresql-client sqlite3 libsqlite3-dev locales
  xvfb xauth xdotool imagemagick fonts-noto-cjk socat poppler-utils
)

# Shops create their PostgreSQL clusters with a Chinese locale, and so do the tests.
ensure_locale() {
  locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$' && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen zh_CN.UTF-8 >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  ensure_locale
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_locale
