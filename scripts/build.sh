#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures (once) and builds into DIR. Our own builds treat
# warnings as errors (PURRSUIT_WERROR=ON) unless the options say otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=${PURRSUIT_JOBS:-$(nproc 2>/dev/null || echo 2)}
werror=(-DPURRSUIT_WERROR=ON)
for o in "$@"; do [[ $o == -DPURRSUIT_WERROR=* ]] && werror=(); done
cmake -S "$root" -B "$dir" -G Ninja "${werror[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
