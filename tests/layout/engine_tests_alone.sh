#!/bin/sh
# The engine's tests stand on the engine alone, so a change to the game relinks none of them:
#   engine_tests_alone.sh link BINARY...   none of the binaries holds code of the game or the app
#   engine_tests_alone.sh see BUILD_DIR    a test built as they are that includes a game header
#                                          does not compile
set -eu
mode=${1:?usage: engine_tests_alone.sh link BINARY... | see BUILD_DIR}
shift
case $mode in
link)
  bad=0
  for binary in "$@"; do
    found=$(nm -C --defined-only "$binary" | grep -cE ' (game|app)::' || true)
    if [ "$found" -ne 0 ]; then
      echo "$(basename "$binary"): links $found symbols of the game or the app"
      bad=1
    fi
  done
  exit $bad
  ;;
see)
  build=${1:?usage: engine_tests_alone.sh see BUILD_DIR}
  if out=$(cmake --build "$build" --target engine_test_with_game_header 2>&1); then
    echo "a test built as the engine's tests are compiled with a game header"
    exit 1
  fi
  if ! printf '%s\n' "$out" | grep -q 'flow/GameManager.h: No such file'; then
    printf '%s\n' "$out"
    echo "the build failed, but not for want of the game header"
    exit 1
  fi
  ;;
*)
  echo "engine_tests_alone.sh: unknown mode $mode" >&2
  exit 2
  ;;
esac
