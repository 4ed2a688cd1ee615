#!/usr/bin/env bash
# Builds the web page if needed and serves build-web/ on 127.0.0.1 (port 8000, or the first
# argument) with Python's http.server.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8000}"
tools/build_web.sh >/dev/null  # does only what changed
echo "TALVORIN: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
