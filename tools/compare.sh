#!/usr/bin/env bash
# Times two versions of the game's benchmarks side by side: each run is a pair, the two versions one
# after the other on one core, in alternating order, and the table gives each counter's median per
# version and the median of the pairs' ratios (new / old). Timings on a shared machine swing by tens
# of per cent from minute to minute; a ratio within one pair does not swing as much.
#   tools/compare.sh [-n RUNS] [-f FILTER] [-c COUNTER] [-k CORE] OLD NEW
# OLD and NEW are each a benchmark executable or a git revision of this repository; a revision is
# checked out in a temporary worktree and its edgewave_bench built there (RelWithDebInfo).
# FILTER is a --benchmark_filter (default BM_GameStress/), COUNTER the counter compared (default
# median_us; fps for the drawing case), CORE the processor the runs are held to (default 2).
#   e.g. tools/compare.sh -n 8 595e4e7 HEAD
#        tools/compare.sh -f BM_GameStressRenderOffscreen -c fps old/edgewave_bench build/edgewave_bench
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { sed -n '2,12p' "$0" >&2; exit 2; }
runs=6 filter='BM_GameStress/' counter=median_us core=2
while getopts "n:f:c:k:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    f) filter=$OPTARG ;;
    c) counter=$OPTARG ;;
    k) core=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]] || ! [[ $core =~ ^[0-9]+$ ]]; then usage; fi
if (( core >= $(nproc) )); then
  echo "compare: there is no core $core here (cores 0 to $(( $(nproc) - 1 )))" >&2
  exit 2
fi

work=$(mktemp -d)
cleanup() {
  for t in "$work/old" "$work/new"; do
    if [ -d "$t" ]; then git worktree remove --force "$t" >/dev/null 2>&1 || true; fi
  done
  git worktree prune
  rm -rf "$work"
}
trap cleanup EXIT

# The executable for one side: the path itself, or the revision built in a worktree of its own.
binary() { # side, path-or-revision
  if [ -f "$2" ] && [ -x "$2" ]; then
    realpath "$2"
    return
  fi
  local rev
  if ! rev=$(git rev-parse --verify --quiet "$2^{commit}"); then
    echo "compare: $2 is neither an executable nor a revision" >&2
    return 1
  fi
  local tree="$work/$1"
  if ! git worktree add --detach "$tree" "$rev" >"$work/$1.log" 2>&1; then
    cat "$work/$1.log" >&2
    echo "compare: $2 could not be checked out" >&2
    return 1
  fi
  echo "compare: building $2 ($rev) in $tree" >&2
  if ! { cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEDGEWAVE_TESTS=OFF &&
         cmake --build "$tree/build" -j "$(nproc)" --target edgewave_bench; } >"$work/$1.log" 2>&1; then
    tail -20 "$work/$1.log" >&2
    echo "compare: $2 did not build" >&2
    return 1
  fi
  echo "$tree/build/edgewave_bench"
}
old=$(binary old "$1")
new=$(binary new "$2")

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
run() { # executable, output file
  taskset -c "$core" "$1" --benchmark_filter="$filter" --benchmark_format=json >"$2" 2>/dev/null
}
for i in $(seq "$runs"); do
  if (( i % 2 )); then
    run "$old" "$work/old.$i.json"; run "$new" "$work/new.$i.json"
  else
    run "$new" "$work/new.$i.json"; run "$old" "$work/old.$i.json"
  fi
  echo "compare: run $i of $runs done" >&2
done

python3 - "$work" "$runs" "$counter" "$1" "$2" <<'PY'
import json, statistics, sys
work, runs, counter, old_name, new_name = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
def read(side, i):
    data = json.load(open(f"{work}/{side}.{i}.json"))
    return {b["name"]: b[counter] for b in data["benchmarks"] if counter in b}
old = [read("old", i) for i in range(1, runs + 1)]
new = [read("new", i) for i in range(1, runs + 1)]
names = [n for n in old[0] if all(n in r for r in old + new)]
if not names:
    sys.exit(f"compare: no benchmark matched with a counter '{counter}'")
print(f"{runs} pairs, counter {counter}; old = {old_name}, new = {new_name}")
print(f"{'benchmark':60} {'old':>10} {'new':>10} {'new/old':>8}  ratios of the pairs")
for n in names:
    a = [r[n] for r in old]
    b = [r[n] for r in new]
    ratios = [y / x for x, y in zip(a, b) if x]
    print(f"{n:60} {statistics.median(a):10.2f} {statistics.median(b):10.2f} "
          f"{statistics.median(ratios):8.3f}  " + " ".join(f"{q:.2f}" for q in ratios))
PY
