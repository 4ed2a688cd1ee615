#!/usr/bin/env bash
# Installs the Debian packages the build needs (when run as root or with sudo), then
# configures and builds TALVORIN in build/: with --program only the two programs, otherwise
# also the tests and benchmarks; with --with-web, also the web page in build-web/ and what its
# browser test needs (Emscripten, Chromium, npm modules). Safe to run again: it only does what
# is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
withWeb=false
programOnly=false
[ "${1:-}" = --with-web ] && withWeb=true
[ "${1:-}" = --program ] && programOnly=true

program_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev console-data)
if $programOnly; then
  tools/install_packages.sh -- "${program_packages[@]}"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORIN_TESTS=OFF \
    -DTALVORIN_BENCHMARKS=OFF >/dev/null
  ninja -C build talvorin talvorin-replay
  exit 0
fi

# The window's tests run it under Xvfb with a window manager (openbox) and drive it with
# xdotool, and on a Wayland compositor (weston); dpkg-dev finds the .deb's dependencies and
# lintian checks the .deb.
tools/install_packages.sh -- "${program_packages[@]}" libgtest-dev libbenchmark-dev xvfb \
  xdotool openbox weston x11-xkb-utils x11-utils dpkg-dev lintian

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORIN_TESTS=ON \
  -DTALVORIN_BENCHMARKS=ON >/dev/null
ninja -C build

$withWeb || exit 0
# The web page and its browser test: Emscripten, Chromium, and node with npm (a node that
# brings its own npm needs no Debian npm).
web_packages=(emscripten chromium)
command -v npm >/dev/null || web_packages+=(npm)
tools/install_packages.sh --no-install-recommends -- "${web_packages[@]}"
tools/build_web.sh
if [ ! -d tests/web/node_modules/playwright-core ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi
