#!/usr/bin/env bash
# Unpacks Debian's Liberation and URW base 35 fonts into FOLDER without installing them, for
# paired_cpu_bench.sh -f FOLDER/usr/share/fonts: the packages are fetched with apt-get download
# into a scratch folder and unpacked with dpkg -x; nothing on the system changes. The fonts
# folder is FOLDER/usr/share/fonts. A FOLDER already holding it is kept.
# Usage: bench/private_fonts.sh FOLDER
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: private_fonts.sh FOLDER" >&2
  exit 2
fi
folder=$1
if [ -d "$folder/usr/share/fonts" ]; then exit 0; fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && apt-get download fonts-liberation fonts-urw-base35 >/dev/null)
mkdir -p "$folder"
for package in "$scratch"/*.deb; do dpkg -x "$package" "$folder"; done
echo "$folder/usr/share/fonts"
