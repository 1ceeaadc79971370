#!/bin/sh
# The game as a packager installs it and as a desktop entry starts it: installed into a DESTDIR (or
# packaged as a .deb and unpacked), then started through PATH from another working directory, with
# the sources and the build folder hidden. The installed copy must find its content and its font,
# pass the content check and draw the play scene with its labels.
#
#   tests/install/installed_run.sh install BUILD_DIR   # cmake --install into a DESTDIR
#   tests/install/installed_run.sh deb BUILD_DIR       # cpack -G DEB, unpacked with dpkg-deb -x,
#                                                      # and lintian on the .deb when it is installed
set -eu

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# ---- inside the namespace that hides the sources (or in place where none can be made)
if [ "$1" = "--hidden" ]; then
    if [ "$HIDE" = yes ]; then
        mount -t tmpfs edgewave-hidden "$SOURCE" || fail "cannot hide $SOURCE"
        case "$BUILD/" in "$SOURCE"/*) ;; *) mount -t tmpfs edgewave-hidden "$BUILD" || fail "cannot hide $BUILD" ;; esac
        [ ! -e "$SOURCE/CMakeLists.txt" ] || fail "the sources are still visible"
    fi
    mkdir -p "$WORK/elsewhere" "$WORK/home"
    cd "$WORK/elsewhere"
    export PATH="$ROOT/$BINDIR:$PATH" HOME="$WORK/home"
    unset EDGEWAVE_CONTENT XDG_DATA_HOME
    [ "$(command -v edgewave)" = "$ROOT/$BINDIR/edgewave" ] || fail "edgewave is not found through PATH"

    out=$(edgewave --check-content) || fail "--check-content failed: $out"
    [ "$out" = "content is sound" ] || fail "--check-content said: $out"
    # The content it read is the installed copy.
    edgewave --verbose --check-content 2>&1 >/dev/null | grep -qxF "content: $ROOT/$DATADIR" ||
        fail "the content did not come from $ROOT/$DATADIR: $(edgewave --verbose --check-content 2>&1)"

    log=$(edgewave --headless --verbose --scene PlayScene --frames 120 --screenshot play.png --data-dir save 2>&1) ||
        fail "the headless run of the play scene failed: $log"
    labels=$(echo "$log" | sed -n 's/^screenshot play.png: [0-9]* sprites, \([0-9]*\) labels$/\1/p')
    [ -n "$labels" ] && [ "$labels" -gt 0 ] || fail "the play scene drew no labels: $log"
    [ "$(head -c 4 play.png | od -An -c | tr -d ' ')" = "211PNG" ] || fail "play.png is not a PNG"
    # The installed catalogues are found: a language the environment asks for is the one drawn.
    for mo in "$ROOT"/share/locale/*/LC_MESSAGES/edgewave.mo; do
        lang=$(basename "$(dirname "$(dirname "$mo")")")
        log=$(LANG="$lang.UTF-8" edgewave --headless --verbose --scene Menu --frames 2 --data-dir save 2>&1) ||
            fail "the run in $lang failed: $log"
        echo "$log" | grep -qxF "language: $lang" || fail "the installed copy did not speak $lang: $log"
    done
    echo "the installed copy ran from $PWD through PATH: content sound, play scene drawn with $labels labels"
    exit 0
fi

mode=$1
BUILD=$(cd "$2" && pwd)
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/edgewave-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
BINDIR=$(cache EDGEWAVE_INSTALL_BINDIR)
DATADIR=$(cache EDGEWAVE_INSTALL_DATADIR)
APPID=$(cache EDGEWAVE_APP_ID)

case $mode in
install)
    DESTDIR="$WORK/root" cmake --install "$BUILD" >/dev/null
    ROOT="$WORK/root$(cache CMAKE_INSTALL_PREFIX)"
    ;;
deb)
    cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
        fail "cpack failed: $(cat "$WORK/cpack.log")"
    deb=$(ls "$WORK"/package/*.deb)
    # Reproducible: made again a moment later, the package has the same bytes.
    sleep 1
    cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/again" >"$WORK/cpack.log" 2>&1 ||
        fail "cpack failed the second time: $(cat "$WORK/cpack.log")"
    cmp -s "$deb" "$WORK/again/$(basename "$deb")" || fail "two packages of one build differ"
    dpkg-deb -x "$deb" "$WORK/root"
    ROOT="$WORK/root/usr"
    # The libraries come from dpkg-shlibdeps, the font by name.
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libbox2d2 libfontconfig1 libstdc++6 fonts-dejavu-core; do
        echo "$depends" | grep -q "$package" || fail "the package does not depend on $package: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
    if command -v lintian >/dev/null; then
        lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 ||
            fail "lintian found errors or warnings: $(cat "$WORK/lintian.log")"
        echo "lintian on $(basename "$deb"): no errors, no warnings"
    else
        echo "lintian is not installed: the .deb is not linted (./test installs it)"
    fi
    ;;
*)
    fail "usage: $0 install|deb BUILD_DIR"
    ;;
esac

# The files where desktops and tools look for them.
for file in "$BINDIR/edgewave" "$DATADIR/settings.json" "share/applications/$APPID.desktop" \
    "share/metainfo/$APPID.metainfo.xml" "share/man/man6/edgewave.6.gz" "share/doc/edgewave/copyright" \
    "share/icons/hicolor/16x16/apps/edgewave.png" "share/icons/hicolor/256x256/apps/edgewave.png"; do
    [ -e "$ROOT/$file" ] || fail "not installed: $file"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$ROOT/share/applications/$APPID.desktop" || fail "the desktop entry is not valid"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net "$ROOT/share/metainfo/$APPID.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
        fail "the metainfo is not valid: $(cat "$WORK/appstream.log")"
    if grep -q '^[EWIP]: ' "$WORK/appstream.log"; then fail "the metainfo has remarks: $(cat "$WORK/appstream.log")"; fi
fi
# Every catalogue the build made, installed where gettext keeps them (in the .deb too); and the
# desktop entry and the metainfo carry the translations of each language.
[ -e "$ROOT/share/locale/en/LC_MESSAGES/edgewave.mo" ] || fail "not installed: the English catalogue"
for mo in "$BUILD"/locale/*/LC_MESSAGES/edgewave.mo; do
    lang=$(basename "$(dirname "$(dirname "$mo")")")
    cmp -s "$mo" "$ROOT/share/locale/$lang/LC_MESSAGES/edgewave.mo" || fail "not installed: the catalogue of $lang"
    [ "$lang" = en ] && continue
    grep -q "^Comment\[$lang\]=" "$ROOT/share/applications/$APPID.desktop" ||
        fail "the desktop entry has no comment in $lang"
    grep -q "<summary xml:lang=\"$lang\">" "$ROOT/share/metainfo/$APPID.metainfo.xml" ||
        fail "the metainfo has no summary in $lang"
done
# Nothing in the installed executable points back at the sources' content.
if grep -qF "$SOURCE/content" "$ROOT/$BINDIR/edgewave"; then fail "the installed executable names $SOURCE/content"; fi

export SOURCE BUILD WORK ROOT BINDIR DATADIR
cp "$0" "$WORK/run.sh" # the copy stays readable once the sources are hidden
# Hide the sources and the build folder in a mount namespace of this run alone: as root, or as a
# user where user namespaces are allowed. Where neither is (some CI containers), run with them in
# place: the checks above and the content folder the game reports still show it does not use them.
if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    HIDE=yes unshare --mount sh "$WORK/run.sh" --hidden
elif unshare --user --map-root-user --mount true 2>/dev/null; then
    HIDE=yes unshare --user --map-root-user --mount sh "$WORK/run.sh" --hidden
else
    echo "note: no mount namespace here: the sources stay visible during the run"
    HIDE=no sh "$WORK/run.sh" --hidden
fi
