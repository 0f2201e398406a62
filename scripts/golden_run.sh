#!/usr/bin/env bash
# Runs every script in tests/golden/ with the given game binary, each in a fresh data folder, and
# keeps what each printed in OUTDIR/NAME.out (stdout and exit code). Two runs compared with
# `diff -r` show whether a change moved a single byte of what the game prints.
#   scripts/golden_run.sh build/normal/app/purrsuit /tmp/golden-before
set -euo pipefail
if [[ $# -ne 2 ]]; then
    echo "usage: $0 GAME_BINARY OUTDIR" >&2
    exit 2
fi
binary=$(realpath "$1")
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$root"/tests/golden/*.script; do
    name=$(basename "$script" .script)
    echo "golden: $name" >&2
    set +e
    (cd "$root" && "$binary" --headless --script "$script" --data-dir "$work/$name" >"$out/$name.out" 2>/dev/null)
    code=$?
    set -e
    echo "exit=$code" >>"$out/$name.out"
done
