#!/bin/sh
# The game in a real window under Xvfb, driven from outside as a desktop would drive it:
#   focus  a second window takes the keyboard focus during play: the run goes to the pause screen
#          and stays there (the game's own script asserts it, a while after the focus moved);
#   close  the window is closed during play (SDL's quit event, which the window manager's close
#          button and a TERM signal both send): what the run credited reaches the save file;
#   settings  the settings file opens the window in full screen, and F11 switches back and is
#          remembered in the file (Xvfb has no window manager to carry out a full screen, so the
#          game's own log line says what it asked SDL for);
#   gamepad  the script's virtual gamepad through the window's own SDL event loop: it moves the
#          player, and unplugging it pauses the run;
#   class  the window's class is the one its desktop entry (built beside the executable) names;
#   first  a first start on fresh folders, Play clicked in the menu: nothing on the terminal, and
#          the log file keeps the records of the save that is not there yet.
#
#   tests/window/window_test.sh focus|close|settings|gamepad|class|first path/to/edgewave
set -eu
case=$1
exe=$2
if [ -z "${EDGEWAVE_UNDER_XVFB:-}" ]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "needs $tool (tools/deps.sh xvfb xauth xdotool)"; exit 1; }
    done
    EDGEWAVE_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# A sanitizer build checks for leaks at exit: keep the libraries SDL loads for the window until then
# (tools/keep_loaded.c says why).
preload=
if ldd "$exe" 2>/dev/null | grep -q libasan; then
    gcc -shared -fPIC "$root/tools/keep_loaded.c" -o "$work/keep_loaded.so"
    preload="$(gcc -print-file-name=libasan.so) $work/keep_loaded.so"
    # The leak check's thread walk reads each thread's dynamic TLS blocks; with the window's
    # libraries one of them comes out as a bogus range and the walk itself crashes ("Tracer caught
    # signal 11") at exit. Without following __tls_get_addr the check runs; it can only report more.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0
    # The system libraries' known leaks are suppressed without a word: the game's output is its own
    # (a leak still reports, and fails the run).
    export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0
fi
game() { # DATA-DIR SCENE ARGS...: the game in a small window, in the background; its settings file
    # lives beside its save, never in the player's own folder
    data=$1 scene=$2
    shift 2
    LD_PRELOAD=$preload SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$exe" --content "$root/content" --window \
        --size 480x270 --ads off --scene "$scene" --data-dir "$data" --config-dir "$data/config" "$@" \
        >>"$work/game.log" 2>&1 &
}
window_of() { xdotool search --sync --pid "$1" --name Edgewave | head -n 1; }
fail() {
    cat "$work/game.log"
    echo "$1"
    exit 1
}

# Script waits are seconds on the window's clock; the countdown takes three.
case $case in
focus)
    printf 'wait 6s\nassert /Canvas/Screens/Pause.active == true\nquit\n' >"$work/run.txt"
    game "$work/a" PlayScene --script "$work/run.txt"
    pid=$!
    xdotool windowfocus --sync "$(window_of $pid)"
    sleep 1
    game "$work/b" Menu --frames 100000
    other=$!
    xdotool windowfocus --sync "$(window_of $other)"
    status=0
    wait $pid || status=$?
    kill $other 2>/dev/null || true
    [ $status -eq 0 ] || fail "the run did not pause when the second window took the focus"
    echo "paused when the second window took the focus"
    ;;
close)
    "$exe" save write - --data-dir "$work/a" >/dev/null <<'JSON'
{"state": [true, false, false, false, false, false, false], "charactersState": [true, false, false, false, false],
 "stats": [500, 0, 3, 0], "statsItem": [2, 1, 1]}
JSON
    # A stored health pack used in play: the use itself writes nothing.
    printf 'wait 5s\ncall /Controller#ItemEvent.UseItem m_Health\nwait 60s\n' >"$work/run.txt"
    game "$work/a" PlayScene --script "$work/run.txt"
    pid=$!
    window_of $pid >/dev/null
    sleep 7
    kill -TERM $pid
    wait $pid || fail "the game did not close cleanly"
    "$exe" save show --data-dir "$work/a" | tr -d ' \n' | grep -q '"statsItem":\[1,1,1\]' ||
        fail "closing the window lost the health pack the run used: $("$exe" save show --data-dir "$work/a")"
    echo "closing the window kept what the run changed"
    ;;
settings)
    mkdir -p "$work/a/config"
    printf '{"version": 1, "fullscreen": true}\n' >"$work/a/config/settings.json"
    game "$work/a" Menu --frames 100000 --verbose # the window says how it opened
    pid=$!
    win=$(window_of $pid)
    sleep 1
    grep -q '^window: full screen$' "$work/game.log" || fail "the window did not open in full screen"
    xdotool windowfocus --sync "$win" key F11
    sleep 1
    kill -TERM $pid
    wait $pid || fail "the game did not close cleanly"
    grep -q '^window: in a window$' "$work/game.log" || fail "F11 did not leave full screen"
    tr -d ' \n' <"$work/a/config/settings.json" | grep -q '"fullscreen":false' ||
        fail "F11 was not remembered: $(cat "$work/a/config/settings.json")"
    echo "full screen came from the settings file, and F11 went back into it"
    ;;
gamepad)
    printf '%s\n' 'wait 5s' 'pad connect' 'pad axis leftx 1.0' 'wait 0.5s' 'assert /Player#Movement.deltaX == 1' \
        'pad disconnect' 'wait 0.5s' 'assert /Canvas/Screens/Pause.active == true' 'quit' >"$work/run.txt"
    game "$work/a" PlayScene --script "$work/run.txt"
    pid=$!
    xdotool windowfocus --sync "$(window_of $pid)"
    wait $pid || fail "the virtual gamepad did not move the player and pause the run in the window"
    echo "the virtual gamepad moved the player and its unplugging paused the run"
    ;;
class)
    # The desktop matches a running window to its desktop entry by the window's class.
    entry=$(ls "$(dirname "$exe")"/*.desktop 2>/dev/null | head -n 1)
    [ -n "$entry" ] || fail "no desktop entry beside $exe"
    wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ -n "$wmclass" ] || fail "$entry has no StartupWMClass"
    game "$work/a" Menu --frames 100000
    pid=$!
    win=$(window_of $pid)
    xdotool search --classname "^$wmclass\$" | grep -qx "$win" || fail "the window's class is not $wmclass"
    xdotool search --class "^$wmclass\$" | grep -qx "$win" || fail "the window's class name is not $wmclass"
    kill -TERM $pid
    wait $pid || fail "the game did not close cleanly"
    echo "the window's class is $wmclass, its desktop entry's StartupWMClass"
    ;;
first)
    game "$work/a" Menu --frames 100000
    pid=$!
    win=$(window_of $pid)
    sleep 1
    xdotool mousemove --window "$win" 240 105 click 1 # the menu's Play at this size
    sleep 2
    kill -TERM $pid
    wait $pid || fail "the game did not close cleanly"
    [ ! -s "$work/game.log" ] || fail "a first start printed something"
    [ "$(grep -c '^error: File does not exist$' "$work/a/edgewave.log")" -eq 3 ] ||
        fail "the log file lacks the first start's records: $(cat "$work/a/edgewave.log")"
    [ -s "$work/a/SaveFile.sav" ] || fail "Play was not pressed: no save at the close"
    echo "a first start printed nothing; its log file holds the missing save's three records"
    ;;
*)
    echo "unknown case $case: focus, close, settings, gamepad, class or first"
    exit 2
    ;;
esac
