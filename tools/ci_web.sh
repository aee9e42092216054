#!/usr/bin/env bash
# CI for the web page: installs what it needs (Debian's emscripten and
# Chromium, node and npm, a deb-src line for the zlib and libzip sources
# the wasm is built from), builds the native tools and the site
# (tools/web.sh), then runs the browser test (web/test/browser_test.mjs),
# which serves the site on 127.0.0.1 itself and prints its figures.
# Called by .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
started=$(date +%s)

# apt-get source needs the sources of bookworm's main.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    $SUDO tee /etc/apt/sources.list.d/to7-web-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q -o DPkg::Lock::Timeout=300 --no-install-recommends emscripten chromium dpkg-dev
# A node that came with the machine (with its own npm) is kept.
command -v npm >/dev/null || $SUDO apt-get install -y -q -o DPkg::Lock::Timeout=300 --no-install-recommends nodejs npm

(cd web/test && npm ci --no-audit --no-fund)
native=${TO7_NATIVE_BUILD:-build}
TO7_NATIVE_BUILD=$native bash tools/web.sh
# The browser test makes its machine state with the headless runner.
cmake --build "$native" -j"${TO7_JOBS:-$(nproc)}" --target to7-headless
node web/test/browser_test.mjs build-web/site "$native"
echo "ci_web: $(( $(date +%s) - started )) s in all"
