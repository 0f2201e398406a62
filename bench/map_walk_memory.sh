#!/usr/bin/env bash
# Peak memory of a 10-minute walk through Vaduz on the map (goal: 120 MB or less), beside the
# same 10 minutes standing still: the game headless, driven by a script of one fix a second
# at walking pace (1.4 m/s, 420 m east then 420 m north), measured by /usr/bin/time -v.
# Usage: bench/map_walk_memory.sh [BUILD_DIR] [EXTRACT]   (EXTRACT: play on it, e.g. one of
# bench/scaled_extract.sh 100 around the same Vaduz; it is indexed first, in a run of its own,
# so the figures are the walk's). MODES="walking" measures the walk alone.
set -euo pipefail
build=${1:-build/normal}
extract=${2:-}
game=$build/app/purrsuit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
map=()
[[ -n $extract ]] && map=(--map "$extract")

make_script() {  # make_script FILE WALK(0|1)
    python3 - "$1" "$2" <<'PY'
import sys
path, walk = sys.argv[1], sys.argv[2] == "1"
lat0, lon0 = 47.1410, 9.5209
lines = ["fix %.6f %.6f" % (lat0, lon0), "scene MapScene", "register Walker boy"]
for s in range(600):
    d = 1.4 * s if walk else 0.0
    east, north = min(d, 420.0), max(0.0, d - 420.0)
    lines.append("fix %.6f %.6f" % (lat0 + north / 111320.0, lon0 + east / 75770.0))
    lines.append("wait 1")
lines += ["dump map", "quit"]
open(path, "w").write("\n".join(lines) + "\n")
PY
}

for mode in ${MODES:-standing walking}; do
    make_script "$work/$mode.txt" "$([ $mode = walking ] && echo 1 || echo 0)"
    if [[ -n $extract ]]; then
        printf 'expect-log "map: indexed" 3600\nquit\n' > "$work/index.txt"
        start=$(date +%s)
        "$game" --headless --data-dir "$work/data-$mode" "${map[@]}" --script "$work/index.txt" >/dev/null 2>&1
        echo "$mode: $(basename "$extract") indexed first in $(($(date +%s) - start)) s"
    fi
    /usr/bin/time -v "$game" --headless --data-dir "$work/data-$mode" "${map[@]}" --scene MapScene --script "$work/$mode.txt" \
        > "$work/$mode.out" 2> "$work/$mode.time"
    peak=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/$mode.time")
    tiles=$(grep -c '^tile ' "$work/$mode.out" || true)
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/$mode.time")
    printf '%-8s 10 min of game time in %s: peak %d MB, %s tiles loaded at the end\n' \
        "$mode" "$wall" $((peak / 1024)) "$tiles"
done
