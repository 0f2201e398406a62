#!/usr/bin/env bash
# Cold-start timings of the whole process (hyperfine):
#  1. headless, process start to the first frame of the splash, fresh and existing data folder;
#  2. in a window under Xvfb, against a bare SDL2 + GL program presenting one frame;
#  3. real clock, process start to "MapScene" active.
# Usage: bench/cold_start.sh [BUILD_DIR]   (default build/normal)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/normal}
game=$build/app/purrsuit
bare=$build/bench/bare_sdl_window
command -v hyperfine >/dev/null || apt-get install -y -q hyperfine >/dev/null
command -v Xvfb >/dev/null || apt-get install -y -q xvfb >/dev/null
work=$(mktemp -d)
trap 'kill ${xvfb:-0} 2>/dev/null || true; rm -rf "$work"' EXIT

echo "== headless, first frame of the splash"
hyperfine -N --warmup 3 --runs 30 \
  --prepare "rm -rf $work/fresh" -n "fresh data folder" "$game --headless --frames 1 --data-dir $work/fresh" \
  -n "existing data folder" "$game --headless --frames 1 --data-dir $work/existing"

echo "== window under Xvfb: the game's first presented frame against a bare SDL2 program"
Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=:77 hyperfine -N --warmup 3 --runs 20 \
  -n "bare SDL2 + GL, one frame" "$bare" \
  -n "purrsuit, first frame" "$game --frames 1 --data-dir $work/existing"

echo "== real clock: process start to MapScene active"
hyperfine -N --warmup 2 --runs 10 -n "to MapScene" "$game --headless --quit-on-scene MapScene --data-dir $work/existing"
