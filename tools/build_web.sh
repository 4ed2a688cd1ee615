#!/usr/bin/env bash
# Installs the Debian packages the web build needs (when run as root or with sudo), then builds
# build-web/: index.html, talvorin.js and talvorin.wasm, a static folder for any web server.
# Safe to run again: it only does what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten g++ cmake ninja-build console-data)
tools/install_packages.sh --no-install-recommends -- "${packages[@]}"

# Debian's emcc runs with Debian's Python and, for its optimiser, Debian's node modules.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs

# The glyph table comes from the same tool as in the native build, built for this machine.
mkdir -p build-web/host
if [ ! build-web/host/psf_to_glyphs -nt tools/psf_to_glyphs.cpp ]; then
  c++ -std=c++20 -O2 -Wall -Wextra tools/psf_to_glyphs.cpp -o build-web/host/psf_to_glyphs
fi

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPSF_TO_GLYPHS="$PWD/build-web/host/psf_to_glyphs" >/dev/null
ninja -C build-web -j "${WEB_BUILD_JOBS:-8}"
