#!/bin/sh
# The game's folders under src/ include each other one way at most: a folder that includes another
# is not included back by it (app, the executable, may include anything). The run controller's
# header stays with the flow and the app; every other folder reaches the run through game/Run.h.
#   folders_one_way.sh SOURCE_DIR
set -eu
root=${1:?usage: folders_one_way.sh SOURCE_DIR}
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
bad=0
for file in $(find "$root/src" -name '*.h' -o -name '*.cpp'); do
  rel=${file#"$root"/src/}
  from=${rel%%/*}
  # The engine's internals include each other by service ("ads/AdsScripted.h"), and the engine
  # cannot include the game at all (its build is given no game folder).
  [ "$from" = engine ] && continue
  for header in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    to=${header%%/*}
    if [ "$to" != "$header" ] && [ "$to" != "$from" ] && [ -d "$root/src/$to" ]; then
      echo "$from $to" >>"$edges"
    fi
    if [ "$header" = flow/GameManager.h ] && [ "$from" != flow ] && [ "$from" != app ]; then
      echo "src/$rel: includes flow/GameManager.h; the run is reached through game/Run.h"
      bad=1
    fi
  done
done
for pair in $(sort -u "$edges" | tr ' ' ':'); do
  from=${pair%%:*}
  to=${pair#*:}
  if [ "$from" \< "$to" ] && [ "$from" != app ] && [ "$to" != app ] && grep -qx "$to $from" "$edges"; then
    echo "src/$from and src/$to include each other"
    bad=1
  fi
done
exit $bad
