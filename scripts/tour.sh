#!/usr/bin/env bash
# The visual tour: plays tests/tour/tour.script from a fresh data folder at 540x960 and 1280x720
# and writes a screenshot of every scene and panel into OUTDIR/540x960 and OUTDIR/1280x720 (and
# a contact sheet of each, OUTDIR/SIZE.png, when ImageMagick's montage is installed).
# Usage: scripts/tour.sh [OUTDIR] [BUILD_DIR]   (default: tour, build/normal)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-tour}")
build=$(realpath -m "${2:-$root/build/normal}")
game=$build/app/purrsuit
[ -x "$game" ] || { echo "tour: no game at $game (build it with scripts/build.sh $build)" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for size in 540x960 1280x720; do
  mkdir -p "$out/$size"
  echo "tour: $size"
  (cd "$out/$size" && "$game" --headless --size "$size" --script "$root/tests/tour/tour.script" --data-dir "$data/$size" >/dev/null)
  if command -v montage >/dev/null; then
    montage "$out/$size"/*.png -tile 6x -geometry "$([ $size = 540x960 ] && echo 270x480 || echo 426x240)+4+4" "$out/$size.png"
  fi
done
echo "tour: the screenshots are in $out"
