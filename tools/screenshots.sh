#!/bin/sh
# Regenerates the screenshots of docs/screenshots/ headless (no display needed): the menu (also in
# German), play with enemies and pickups on screen (the autoplay bot plays a seeded run), the same in
# a tall window, a hit on the player, the pause screen, the settings screen, the shop, and the
# game-over tally of a played run. Every picture comes from a fixed seed, frame delta and input, so
# the same build and content draw the same pictures.
#
#   tools/screenshots.sh [path/to/edgewave]      (default: build/test/edgewave, built if missing)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-"$root/build/test/edgewave"}
if [ ! -x "$exe" ]; then
    cmake -S "$root" -B "$root/build/test" >/dev/null
    cmake --build "$root/build/test" -j"$(nproc)" --target edgewave >/dev/null
fi
out="$root/docs/screenshots"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

shoot() { # NAME SAVE ARGS...: one headless run into docs/screenshots/NAME.png, with a fresh save
    # (SAVE "new") or that of a player who owns the pistol and has coins and gems (SAVE "owner"); the
    # ads are off unless ADS names another mode
    name=$1 save=$2
    shift 2
    rm -rf "$work/data"
    if [ "$save" = owner ]; then
        "$exe" save write - --data-dir "$work/data" >/dev/null <<'JSON'
{"state": [true, false, false, false, false, false, false], "charactersState": [true, false, false, false, false],
 "stats": [600, 0, 30, 0], "statsItem": [2, 1, 1]}
JSON
    fi
    # The pictures speak English whatever the machine's language, unless LANG_SHOT names another.
    env LANGUAGE="${LANG_SHOT:-}" LC_ALL=C.UTF-8 "$exe" --headless --quiet --ads "${ADS:-off}" --data-dir "$work/data" \
        --screenshot "$out/$name.png" "$@" >/dev/null
    echo "$out/$name.png"
}

# The menu, a moment after it opens.
shoot menu new --scene Menu --frames 30
# The same in German, one of the longest languages.
LANG_SHOT=de shoot menu_de new --scene Menu --frames 30

# Play: 90 s into a seeded run, a wave in progress and pickups lying about; and in a tall window.
shoot play new --autoplay --seed 2 --frames 5400
shoot play_tall new --autoplay --seed 2 --frames 5400 --size 600x740

# A hit on the player in that run: the screen's edges flash red and the lost health drains.
cat >"$work/hit.txt" <<'SCRIPT'
wait 2400
set /Player#Character.protectionValue 0
call /Player#Character.GetDamage 18
wait 3
SCRIPT
shoot hit new --autoplay --seed 2 --script "$work/hit.txt"

# Enemies out of view: an arrow at the view's edge points at each (a shielded player standing still,
# the waves raised to those of level 15).
{
    echo "wait 4s"
    echo "set /Player#Character.protectionValue 100000"
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do echo "call /Controller#LevelManager.IncreaseDifficulty"; done
    echo "wait 6s"
} >"$work/markers.txt"
shoot markers new --scene PlayScene --seed 3 --script "$work/markers.txt"

# The pause screen.
cat >"$work/pause.txt" <<'SCRIPT'
wait 240
call /Controller#GameManager.ChangeUI Pause
wait 2
SCRIPT
shoot pause owner --scene PlayScene --seed 2 --script "$work/pause.txt"

# The settings screen, opened from the menu.
cat >"$work/settings.txt" <<'SCRIPT'
wait 10
call /Canvas/Panels/Main/Settings#Button.Click
wait 2
SCRIPT
shoot settings new --scene Menu --script "$work/settings.txt"

# The shop's weapons, opened from play.
cat >"$work/shop.txt" <<'SCRIPT'
wait 240
call /Controller#GameManager.ChangeUI Shop
call /Controller#GameManager.ChangeUIShop Weapons
wait 20
SCRIPT
shoot shop owner --scene PlayScene --seed 2 --script "$work/shop.txt"

# The game-over tally of a run of a minute, drawn when the tally has closed, with the local ad
# service's banner offering the shop's cheapest article the player lacks.
cat >"$work/gameover.txt" <<'SCRIPT'
wait 3600
call /Controller#GameManager.ChangeUI GameOver
wait 3600
SCRIPT
ADS=local shoot gameover new --autoplay --seed 2 --script "$work/gameover.txt"
