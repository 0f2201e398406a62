#!/usr/bin/env bash
# Map data timings (hyperfine), measured in one run:
#  1. first load of an extract (read, node locations, index by tile) against
#     `osmium cat -f opl -o /dev/null` of the same file (goal: at most 2x);
#  2. a start from the index: open it and load the 5x5 tiles around Vaduz (goal: at most 50 ms
#     added to the cold start);
#  3. peak memory of the first load, for the shipped .osm.pbf and the same data as .osm XML
#     (node locations in memory, and on disk as for a country extract): the peak resident set,
#     and sampled every 10 ms its anonymous part (the process's own memory) and its file-backed
#     part (the node-location scratch file's pages, which the kernel can drop).
# Usage: bench/map_index.sh [BUILD_DIR] [EXTRACT]   (defaults build/normal, the shipped extract)
# CORES=0,1 runs everything on those cores only (taskset), RUNS=N sets the runs of each timing
# (default 15; 1..1000), FIRST_LOAD_ONLY=1 stops after the first load's time and peak memory.
# A larger extract for the figures: bench/scaled_extract.sh 20 /tmp/x20.osm.pbf
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/normal}
extract=${2:-$root/data/maps/liechtenstein.osm.pbf}
bench=$build/bench/map_index_bench
command -v hyperfine >/dev/null || apt-get install -y -q hyperfine >/dev/null
command -v osmium >/dev/null || apt-get install -y -q osmium-tool >/dev/null
runs=${RUNS:-15}
[[ $runs =~ ^[0-9]+$ ]] && ((runs >= 1 && runs <= 1000)) || { echo "RUNS must be 1..1000, not $runs" >&2; exit 1; }
on=()
[[ -n ${CORES:-} ]] && on=(taskset -c "$CORES")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== first load of $(basename "$extract") against osmium cat${CORES:+ on cores $CORES}"
hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  --prepare "rm -rf $work/index" -n "first load (index by tile)" "${on[*]} $bench --index $extract $work/index" \
  -n "osmium cat -f opl" "${on[*]} osmium cat -f opl -o /dev/null -O $extract"
python3 - "$work/times.json" <<'PY'
import json, statistics, sys
r = json.load(open(sys.argv[1]))["results"]
m = [statistics.median(x["times"]) * 1000 for x in r]
print("medians of %d runs: first load %.0f ms, osmium cat %.0f ms, ratio %.2f" % (len(r[0]["times"]), m[0], m[1], m[0] / m[1]))
PY
echo "== peak memory of the first load, beside osmium cat"

peak() {  # label, environment, file
  rm -rf "$work/peak"
  local cmd=("$bench" --index "$3" "$work/peak")
  [[ -n ${4:-} ]] && cmd=(osmium cat -f opl -o /dev/null -O "$3")
  /usr/bin/time -f "%M" -o "$work/rss" env $2 "${on[@]}" "${cmd[@]}" >/dev/null 2>&1 &
  local pid=$! anon=0 file=0 a f
  sleep 0.005
  local child; child=$(pgrep -P "$pid" | head -1 || true)
  while [[ -n $child ]] && kill -0 "$child" 2>/dev/null; do
    read -r a f < <(awk '/^RssAnon/{a=$2}/^RssFile|^RssShmem/{f+=$2}END{print a+0, f+0}' "/proc/$child/status" 2>/dev/null || echo 0 0)
    ((a > anon)) && anon=$a
    ((f > file)) && file=$f
    sleep 0.01
  done
  wait "$pid"
  printf "%-50s %7.1f MB (anon %5.1f, file %5.1f)  %6.1f MB file  %s\n" "$1" "$(($(cat "$work/rss")))e-3" \
    "${anon}e-3" "${file}e-3" "$(stat -c %s "$3")e-6" "$(ls -s --block-size=K "$work"/peak/*.tiles 2>/dev/null | cut -d' ' -f1) index"
}
peak "$(basename "$extract"), first load" "" "$extract"
peak "$(basename "$extract"), osmium cat -f opl" "" "$extract" "osmium cat"
[[ -n ${FIRST_LOAD_ONLY:-} ]] && exit 0
echo "== start from the index: open it, load the 5x5 tiles around Vaduz"
"$bench" --index "$extract" "$work/index" >/dev/null 2>&1
hyperfine -N --warmup 3 --runs 30 -n "start from index + 5x5 tiles" "$bench --start $extract $work/index" \
  -n "process start only (baseline)" "$bench --benchmark_list_tests"
"$bench" --start "$extract" "$work/index" 2>/dev/null

xml=$work/$(basename "$extract" .osm.pbf).osm
osmium cat -O "$extract" -o "$xml"

peak "$(basename "$extract"), locations in memory" "PURRSUIT_LOCATIONS_ON_DISK_ABOVE=1000000000000" "$extract"
peak "$(basename "$extract"), locations on disk" "PURRSUIT_LOCATIONS_ON_DISK_ABOVE=0" "$extract"
peak "$(basename "$xml") (XML), locations in memory" "PURRSUIT_LOCATIONS_ON_DISK_ABOVE=1000000000000" "$xml"
peak "$(basename "$xml") (XML), locations on disk" "PURRSUIT_LOCATIONS_ON_DISK_ABOVE=0" "$xml"
echo "== Google Benchmark"
"$bench" --benchmark_min_time=0.5
