#!/usr/bin/env bash
# Builds the web page if needed and serves build-web/, printing only its address:
#   tools/serve_web.sh [PORT [ADDRESS]]
# PORT is 8000 unless given (0: any free one). The page is served on 127.0.0.1, this computer
# alone, unless ADDRESS asks for more: this computer's address in the room's network, or
# 0.0.0.0 for all of its networks, to reach the class's tablets and phones.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8000}"
address="${2:-127.0.0.1}"
# Builds only what changed, and says nothing unless the build fails.
if ! log=$(tools/build_web.sh 2>&1); then
  echo "$log" >&2
  exit 1
fi
exec python3 - "$address" "$port" build-web <<'PYTHON'
import functools
import http.server
import socket
import sys

address, port, folder = sys.argv[1], int(sys.argv[2]), sys.argv[3]


class Page(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}

    def log_message(self, *args):  # the address is all that is printed
        pass


class Server(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6 if ':' in address else socket.AF_INET


server = Server((address, port), functools.partial(Page, directory=folder))
shown = address
if address in ('0.0.0.0', '::'):
    # The address the room's devices reach: the one this computer's traffic leaves by (a
    # datagram socket only picks it; nothing is sent).
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        probe.connect(('192.0.2.1', 9))
        shown = probe.getsockname()[0]
    except OSError:
        shown = socket.gethostname()
    finally:
        probe.close()
host = f'[{shown}]' if ':' in shown else shown
print(f'http://{host}:{server.server_address[1]}/', flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
