#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the oracles need.
# Quick when everything is present; uses sudo only when not running as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache locales
  libgtest-dev zlib1g-dev libdeflate-dev libfreetype-dev libfontconfig-dev qt6-base-dev libpng-dev libharfbuzz-dev
  clang libclang-rt-14-dev
  hershey-fonts-data fonts-dejavu-core fonts-dejavu-extra fonts-wqy-zenhei
  python3-ezdxf poppler-utils qpdf libpolyclipping-dev
  lld valgrind
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The decimal-comma tests need a German locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "Generating the de_DE.UTF-8 locale"
  $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
