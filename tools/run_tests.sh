#!/usr/bin/env bash
# Set-up, build, and every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --with-web
ctest --test-dir build --output-on-failure -j "$(nproc)"
