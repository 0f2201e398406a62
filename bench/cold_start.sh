#!/usr/bin/env bash
# Cold-start timings of the whole process:
#  1. headless, process start to the first frame of the splash, fresh and existing data folder (hyperfine);
#  2. in a window under Xvfb: launch to the first presented frame and peak memory, the game against
#     a bare SDL2 + GL program presenting one cleared frame, in alternating pairs of runs, with the
#     ratios; beside them the same bare program drawing one textured quad (`--draw`: the shader
#     compiler and JIT of a software GL, which any frame with a picture on it pays);
#  3. real clock, process start to "MapScene" active (hyperfine).
# Usage: [CORES=LIST] [BASELINE=BINARY] bench/cold_start.sh [BUILD_DIR] [PAIRS]   (default build/normal, 20 pairs)
#   CORES: run every program on these cores only (taskset -c, e.g. 2,3) on a shared machine;
#   BASELINE: another purrsuit (an older build, say) timed in the same headless runs and window
#   rounds, for a before/after under the same load. `purrsuit --version` (loading the libraries)
#   is the floor.
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME and awk both with a decimal point
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/normal}
pairs=${2:-20}
game=$build/app/purrsuit
bare=$build/bench/bare_sdl_window
command -v hyperfine >/dev/null || apt-get install -y -q hyperfine >/dev/null
command -v Xvfb >/dev/null || apt-get install -y -q xvfb >/dev/null
[ -x /usr/bin/time ] || apt-get install -y -q time >/dev/null
work=$(mktemp -d)
trap 'kill ${xvfb:-0} 2>/dev/null || true; rm -rf "$work"' EXIT
pin=""
[ -n "${CORES:-}" ] && pin="taskset -c $CORES " && echo "== on cores $CORES"
# hyperfine arguments for the baseline beside the game, or nothing.
baseline() { [ -n "${BASELINE:-}" ] && printf '%s\0' -n "baseline, $1" "$pin$BASELINE $2" || true; }
# hyperfine prints means; the figures we compare are medians.
medians() { python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]: print("  median %-36s %8.1f ms" % (r["command"] if len(r["command"]) < 37 else r["command"][:33] + "...", r["median"] * 1000))' "$1"; }

echo "== headless, first frame of the splash"
$pin$game --headless --frames 1 --data-dir "$work/existing" >/dev/null 2>&1
mapfile -d '' before < <(baseline "existing data folder" "--headless --frames 1 --data-dir $work/existing")
hyperfine -N --warmup 3 --runs 30 \
  --prepare "rm -rf $work/fresh" -n "fresh data folder" "$pin$game --headless --frames 1 --data-dir $work/fresh" \
  -n "existing data folder" "$pin$game --headless --frames 1 --data-dir $work/existing" "${before[@]}" \
  -n "floor: --version" "$pin$game --version" --export-json "$work/headless.json"
medians "$work/headless.json"

# One run: milliseconds from launch to the "First frame presented (... wall clock T)" line both
# programs print, and the peak resident memory in MB.
first_frame() {
  local t0 wall
  t0=$EPOCHREALTIME
  if ! /usr/bin/time -f "%M" -o "$work/rss" $pin "$@" >"$work/out" 2>&1; then
    echo "failed: $*" >&2
    tail -5 "$work/out" >&2
    exit 1
  fi
  wall=$(grep -o 'First frame presented.*wall clock [0-9.]*' "$work/out" | grep -o '[0-9.]*$' | tail -1)
  [ -n "$wall" ] || { echo "no first-frame line from $1" >&2; exit 1; }
  awk -v a="$t0" -v b="$wall" -v kb="$(tail -1 "$work/rss")" 'BEGIN { printf "%.1f %.1f\n", (b - a) * 1000, kb / 1024 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== window under Xvfb: launch to the first presented frame, the game against a bare SDL2 program"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
for _ in 1 2 3; do
  first_frame "$bare" >/dev/null; first_frame "$bare" --draw >/dev/null; first_frame "$game" --frames 1 --data-dir "$work/existing" >/dev/null
  [ -n "${BASELINE:-}" ] && first_frame "$BASELINE" --frames 1 --data-dir "$work/existing" >/dev/null
done
: >"$work/pairs"
for i in $(seq "$pairs"); do
  # Alternate which goes first, so a drift in the machine's load falls on both alike; the quad
  # floor runs between them.
  if ((i % 2)); then
    b=$(first_frame "$bare"); d=$(first_frame "$bare" --draw); g=$(first_frame "$game" --frames 1 --data-dir "$work/existing")
  else
    g=$(first_frame "$game" --frames 1 --data-dir "$work/existing"); d=$(first_frame "$bare" --draw); b=$(first_frame "$bare")
  fi
  o="0 0"
  [ -n "${BASELINE:-}" ] && o=$(first_frame "$BASELINE" --frames 1 --data-dir "$work/existing")
  echo "$g $b $d $o" >>"$work/pairs"
done
gm=$(awk '{ print $1 }' "$work/pairs" | median)
bm=$(awk '{ print $3 }' "$work/pairs" | median)
dm=$(awk '{ print $5 }' "$work/pairs" | median)
pr=$(awk '{ printf "%.3f\n", $1 / $3 }' "$work/pairs" | median)
gmem=$(awk '{ print $2 }' "$work/pairs" | median)
bmem=$(awk '{ print $4 }' "$work/pairs" | median)
dmem=$(awk '{ print $6 }' "$work/pairs" | median)
ratio() { awk -v g="$1" -v b="$2" 'BEGIN { printf "%.2fx", g / b }'; }
printf "%-28s %10s %10s %10s %12s %10s\n" "($pairs pairs, medians)" "purrsuit" "bare SDL2" "ratio" "bare --draw" "ratio"
printf "%-28s %8.1f ms %7.1f ms %10s %9.1f ms %10s   (median of the pairs' ratios %.2fx)\n" "first presented frame" "$gm" "$bm" \
  "$(ratio "$gm" "$bm")" "$dm" "$(ratio "$gm" "$dm")" "$pr"
printf "%-28s %8.1f MB %7.1f MB %10s %9.1f MB %10s\n" "peak resident memory" "$gmem" "$bmem" "$(ratio "$gmem" "$bmem")" "$dmem" \
  "$(ratio "$gmem" "$dmem")"
if [ -n "${BASELINE:-}" ]; then
  om=$(awk '{ print $7 }' "$work/pairs" | median)
  omem=$(awk '{ print $8 }' "$work/pairs" | median)
  printf "%-28s %8.1f ms %7.1f ms %10s   baseline, in the same rounds\n" "baseline: first frame" "$om" "$bm" "$(ratio "$om" "$bm")"
  printf "%-28s %8.1f MB %7.1f MB %10s\n" "baseline: peak memory" "$omem" "$bmem" "$(ratio "$omem" "$bmem")"
fi
kill $xvfb 2>/dev/null || true
unset DISPLAY

echo "== real clock: process start to MapScene active"
mapfile -d '' before < <(baseline "to MapScene" "--headless --quit-on-scene MapScene --data-dir $work/existing")
hyperfine -N --warmup 2 --runs 10 -n "to MapScene" "$pin$game --headless --quit-on-scene MapScene --data-dir $work/existing" \
  "${before[@]}" --export-json "$work/mapscene.json"
medians "$work/mapscene.json"
