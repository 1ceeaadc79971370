#!/usr/bin/env bash
# Builds Edgewave for the browser into build/web/site: the page and its loader, the .js, the .wasm
# and the packed content, the app manifest and icons, the service worker, and Brotli and gzip copies
# (tools/web/site.mjs), ready for any static web server (build/web/site/bench holds the benchmark
# page).
# Debian's emscripten compiles it; the libraries come from Debian's source packages
# (tools/web/deps.sh, built once and kept). Nothing is downloaded but Debian packages.
#
# Usage: tools/web/build.sh   (EDGEWAVE_JOBS caps the build jobs)
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/deps.sh emscripten node-acorn dpkg-dev brotli
jobs=${EDGEWAVE_JOBS:-$(nproc)}
# emscripten's JavaScript optimizer needs Node's acorn module, which Debian keeps here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
deps=$(tools/web/deps.sh)
mkdir -p build/web
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2" \
  -DEDGEWAVE_WEB_DEPS="$deps" -DEDGEWAVE_WERROR=ON >build/web/configure.log 2>&1 ||
  { cat build/web/configure.log; exit 1; }
cmake --build build/web -j "$jobs"
echo "The page is in build/web/site: serve that folder (tools/web/serve.mjs) and open it."
