#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the browser version of the program and serves it on
# http://localhost:8000 (PORT and HOST override). build/web/site/ is the
# whole program as static files: copy that folder to any web server.
set -e
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build --preset web
port="${PORT:-8000}"
host="${HOST:-127.0.0.1}"
echo "Quillmere in the browser: http://localhost:$port/  (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind "$host" --directory build/web/site
