#!/usr/bin/env bash
# Installs those of the Debian packages named that are missing (as root, or with sudo), with
# apt's extra options given first:
#   tools/install_packages.sh [APT_OPTION...] -- PACKAGE...
# Fails, naming them, when packages are missing and neither root nor sudo can install them.
set -euo pipefail

options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] || { echo "usage: $0 [APT_OPTION...] -- PACKAGE..." >&2; exit 2; }
shift
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}"
else
  echo "Missing Debian packages: ${missing[*]} (install them as root)" >&2
  exit 1
fi
