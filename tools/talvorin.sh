#!/usr/bin/env bash
# Set-up and build of the two programs alone (no tests, no benchmarks), and TALVORIN in a
# window; the options given go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --program
exec build/talvorin "$@"
