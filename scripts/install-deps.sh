#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the oracles need.
# Quick when everything is present; uses sudo only when not running as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev zlib1g-dev libfreetype-dev libfontconfig-dev qt6-base-dev
  clang libclang-rt-14-dev
  hershey-fonts-data fonts-dejavu-core
  python3-ezdxf poppler-utils qpdf libpolyclipping-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
