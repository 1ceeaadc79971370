#!/usr/bin/env bash
# Runs the game benchmarks and the process measurements and prints one table.
#   tools/bench.sh [build-dir]      (default build-bench, configured RelWithDebInfo)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEDGEWAVE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target edgewave edgewave_bench >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

"$build/edgewave_bench" --benchmark_filter='BM_Game' --benchmark_format=json >"$tmp/bench.json" 2>/dev/null

# Process figures: wall time and peak resident memory of whole runs.
measure() { # label, args...
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$tmp/time" "$build/edgewave" "$@" --data-dir "$tmp/data" --quiet >/dev/null 2>&1 || true
  read -r secs kb <"$tmp/time"
  echo "$label $secs $kb"
}
{
  measure menu_first_frame --headless --scene Menu --frames 1 --screenshot "$tmp/menu.png"
  measure play_first_frame --headless --scene PlayScene --frames 1 --screenshot "$tmp/play.png"
  measure play_ten_minutes --headless --scene PlayScene --frames 36000 --autoplay --screenshot "$tmp/end.png"
} >"$tmp/proc.txt"
cp "$build/edgewave" "$tmp/edgewave.stripped" && strip "$tmp/edgewave.stripped"
size=$(stat -c %s "$tmp/edgewave.stripped")

python3 - "$tmp/bench.json" "$tmp/proc.txt" "$size" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
proc = {l.split()[0]: l.split()[1:] for l in open(sys.argv[2])}
def c(name, key):
    for n, b in runs.items():
        if n.startswith(name + "/") or n == name:
            return b.get(key, float("nan"))
    return float("nan")
rows = [
    ("peak frame median (us)", c("BM_GamePeakFrame", "median_us"), "< 50"),
    ("peak frame p99 (us)", c("BM_GamePeakFrame", "p99_us"), "< 250"),
    ("peak frame allocations (mean/frame)", c("BM_GamePeakFrame", "allocs_mean"), "0"),
    ("peak frame held still: median (us)", c("BM_GamePeakFrameSteady", "median_us"), "< 50"),
    ("peak frame held still: p99 (us)", c("BM_GamePeakFrameSteady", "p99_us"), "< 250"),
    ("peak frame held still: allocations/frame", c("BM_GamePeakFrameSteady", "allocs_per_frame"), "0"),
]
sizes = (250, 500, 1000, 2000)
def curve(name, label, goals=("", "")):
    """Rows for one stress curve: the medians, the growth from the first size to the last, what each
    enemy added since the first size costs at the others, and the objects made per frame. `goals`
    are those of the medians and of the growth (none for a curve that is only measured)."""
    ms = [c(f"{name}/{n}", "median_us") / 1000 for n in sizes]
    made = [c(f"{name}/{n}", "made_per_frame") for n in sizes]
    step = [(m - ms[0]) * 1000 / (n - sizes[0]) for n, m in zip(sizes[1:], ms[1:])]
    return [
        (f"{label}: {'/'.join(map(str, sizes))} (ms)", " / ".join(f"{m:.2f}" for m in ms), goals[0]),
        (f"{label}: {sizes[-1]} / {sizes[0]}", f"{ms[-1] / ms[0]:.1f} x", goals[1]),
        (f"{label}: us per enemy since {sizes[0]}", " / ".join(f"{d:.2f}" for d in step), ""),
        (f"{label}: made (and gone)/frame", " / ".join(f"{m:.0f}" for m in made), ""),
    ]
# The stress as stated (5,000 shots) holds the goals; growing the shots with the enemies is a
# stricter curve whose work itself grows faster than the enemies (docs/performance.md).
rows += curve("BM_GameStressFixedShots", "stress, 5000 shots", ("< 8 at 2000", "linear (8 x)"))
rows += curve("BM_GameStress", "stress, 2.5 shots/enemy")
rows += [
    ("stress physics step, engine / raw Box2D (ms)", "%.2f / %.2f" % (c("BM_GameStressPhysicsVsRawBox2D", "engine_median_ms"), c("BM_GameStressPhysicsVsRawBox2D", "raw_median_ms")), ""),
    ("stress physics engine/raw Box2D", c("BM_GameStressPhysicsVsRawBox2D", "engine/raw"), "<= 1.25"),
    ("hitch: steps in the 250 ms frame", c("BM_GameHitch", "hitch_steps"), "capped"),
    ("hitch: frame cost (us)", c("BM_GameHitch", "hitch_frame_us"), ""),
    ("hitch: 1st/2nd/3rd frame after (us)", "%.0f / %.0f / %.0f" % (c("BM_GameHitch", "after1_us"), c("BM_GameHitch", "after2_us"), c("BM_GameHitch", "after3_us")), "normal"),
    ("hitch: normal frame median (us)", c("BM_GameHitch", "normal_median_us"), ""),
    ("stress render 1280x720 software (fps)", c("BM_GameStressRenderOffscreen", "fps"), ">= 60"),
    ("in-process start to first menu frame (ms)", c("BM_GameStartUp", "to_menu_ms"), "< 150"),
    ("in-process menu to first play frame (ms)", c("BM_GameStartUp", "menu_to_play_ms"), "< 150"),
    ("process start to menu frame + PNG (ms)", float(proc["menu_first_frame"][0]) * 1000, "< 150"),
    ("process start to play frame + PNG (ms)", float(proc["play_first_frame"][0]) * 1000, ""),
    ("resident at first menu frame (MB)", float(proc["menu_first_frame"][1]) / 1024, "< 40"),
    ("resident peak, 10 min autoplay (MB)", float(proc["play_ten_minutes"][1]) / 1024, "< 80"),
    ("stripped binary (MB)", int(sys.argv[3]) / 1e6, "< 5"),
]
print(f"{'measure':54} {'value':>24}  goal")
for name, value, goal in rows:
    v = value if isinstance(value, str) else f"{value:.2f}"
    print(f"{name:54} {v:>24}  {goal}")
PY
