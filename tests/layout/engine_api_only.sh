#!/bin/sh
# Game, app, benchmark and fuzz code reach the engine through its API headers only
# (src/engine/include/engine/<service>/). The game's include root, src, also holds the engine's
# internals, so the compiler alone would let `#include "engine/physics/PairGrid.h"` through: this
# check does not.
#   engine_api_only.sh SOURCE_DIR
set -eu
root=${1:?usage: engine_api_only.sh SOURCE_DIR}
bad=0
for file in $(find "$root/src" "$root/bench" "$root/fuzz" -name '*.h' -o -name '*.cpp' | grep -v "^$root/src/engine/"); do
  for header in $(sed -n 's/^#include "engine\/\([^"]*\)".*/\1/p' "$file"); do
    if [ ! -f "$root/src/engine/include/engine/$header" ]; then
      echo "${file#"$root"/}: includes engine/$header, which is not one of the engine's API headers"
      bad=1
    fi
  done
done
exit $bad
