#!/usr/bin/env bash
# Set-up, build, and TALVORIN in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
exec build/talvorin
