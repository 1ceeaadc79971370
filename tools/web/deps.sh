#!/usr/bin/env bash
# Builds the libraries of the browser build with Debian's emscripten, from Debian's own source
# packages (SDL2, SDL2_image, SDL2_ttf with FreeType, SDL2_mixer, Box2D, and Google Benchmark for the
# speed measurement), and prints the folder they are installed in. Nothing comes from emscripten's
# ports, which download.
#
# The folder is kept under ${EDGEWAVE_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/edgewave/web}, named by
# the versions of emscripten and of every source package plus a hash of this script, so a second
# build skips it, and a new Debian version or a changed recipe builds afresh.
#
# The sources come with `apt-get source` through a private apt configuration in a temporary folder
# (the machine's own Debian entries turned into deb-src ones): the machine's apt setup is left as it
# is, and no root is needed.
#
# Usage: tools/web/deps.sh   (EDGEWAVE_JOBS caps the build jobs)
set -euo pipefail
jobs=${EDGEWAVE_JOBS:-$(nproc)}

# source package, a binary package built from it (whose version names the source we fetch)
sources=(
  "libsdl2 libsdl2-dev"
  "libsdl2-image libsdl2-image-dev"
  "freetype libfreetype-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "box2d libbox2d-dev"
  "benchmark libbenchmark-dev"
)

# The versions apt would install of each binary package, in one call.
declare -A candidate
bins=()
for entry in "${sources[@]}"; do bins+=("${entry#* }"); done
while read -r bin ver; do candidate[$bin]=$ver; done < <(apt-cache policy "${bins[@]}" |
  awk '/^[^ ].*:$/ { sub(":$", ""); name = $0 } /Candidate:/ { print name, $2 }')

emver=$(dpkg-query -W -f='${Version}' emscripten)
key="em${emver}"
fetch=()
declare -A version
for entry in "${sources[@]}"; do
  read -r src bin <<<"$entry"
  ver=${candidate[$bin]:-}
  [ -n "$ver" ] && [ "$ver" != "(none)" ] || { echo "apt knows no version of $bin" >&2; exit 1; }
  key+="_${src}-${ver}"
  fetch+=("$src=$ver")
  version[$src]=$ver
done
key=$(echo "$key" | tr '~+:' '--.')-$(sha256sum "$0" | cut -c1-8)
cache=${EDGEWAVE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/edgewave/web}
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/.build-XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/prefix
echo "Building the browser build's libraries into $prefix (once for these versions)" >&2

# ---- the sources, from Debian
apt=$work/apt
mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$work/src"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  # deb822 stanzas of Debian's own archives, as deb-src
  awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*\/debian(-security)?\/?(\n|$)/' "$f" |
    sed -e 's/^Types:.*/Types: deb-src/' >>"$apt/parts/debian-src.sources"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  grep -E '^deb\s.*/debian(-security)?/?\s' "$f" | sed -e 's/^deb\s/deb-src /' >>"$apt/debian-src.list" || true
done
[ -s "$apt/parts/debian-src.sources" ] || [ -s "$apt/debian-src.list" ] ||
  { echo "no Debian archive found in the apt sources" >&2; exit 1; }
aptopts=(-q -o Dir::Etc::SourceList="$apt/debian-src.list" -o Dir::Etc::SourceParts="$apt/parts"
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1)
[ "$(id -u)" -eq 0 ] && aptopts+=(-o APT::Sandbox::User=root)
touch "$apt/debian-src.list"
apt-get "${aptopts[@]}" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
(cd "$work/src" && apt-get "${aptopts[@]}" source --download-only "${fetch[@]}" >>"$work/apt.log" 2>&1) ||
  { cat "$work/apt.log" >&2; exit 1; }
for dsc in "$work/src"/*.dsc; do
  (cd "$work/src" && dpkg-source -q --no-check -x "$dsc" >/dev/null)
done
srcdir() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }

# ---- the builds
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
build() { # source package, CMake options...
  local name=$1
  shift
  local dir
  dir=$(srcdir "$name")
  echo "  $name ($(basename "$dir"))" >&2
  emcmake cmake -S "$dir" -B "$work/build/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$work/$name.log" 2>&1 &&
    cmake --build "$work/build/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build/$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; echo "building $name failed; the log: $work/$name.log" >&2; trap - EXIT; exit 1; }
}
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# Debian's source names its version from the package, not from git (as its own build does).
ver=${version[benchmark]}
build benchmark -DGIT_VERSION="${ver%-*}" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
  -DBENCHMARK_ENABLE_LTO=OFF

# The header-only libraries come from the machine's Debian packages as they are.
mkdir -p "$stage/include"
cp -r /usr/include/nlohmann /usr/include/CLI "$stage/include/"
touch "$stage/.complete"
# Another build may have finished first: then its folder stands.
mv -T "$stage" "$prefix" 2>/dev/null || [ -f "$prefix/.complete" ]
echo "$prefix"
