#!/usr/bin/env bash
# Installs the Debian packages the build needs (when run as root or with sudo), then
# configures and builds TALVORIN in build/. Safe to run again: it only does what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Installs the packages named, those missing, with apt's extra options given first.
install_missing() {
  local options=()
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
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
}

# The window's tests run it under Xvfb with a window manager (openbox) and drive it with
# xdotool; dpkg-dev finds the .deb's dependencies.
install_missing -- g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev \
  libgtest-dev libbenchmark-dev console-data xvfb xdotool openbox x11-utils dpkg-dev
# The web page and its browser test: Emscripten, Chromium, and node with npm (a node that
# brings its own npm needs no Debian npm).
web_packages=(emscripten chromium)
command -v npm >/dev/null || web_packages+=(npm)
install_missing --no-install-recommends -- "${web_packages[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build

tools/build_web.sh
if [ ! -d tests/web/node_modules/playwright-core ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi
