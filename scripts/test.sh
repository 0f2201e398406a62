#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal GCC build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build. A third build, Clang Release, checks the
# second compiler and the optimiser's warnings on the game itself and plays a short headless run
# on the map with it (its tests are the same as the normal build's, so they are not built again,
# which keeps the whole run well inside the time budget on two cores).
# Every build treats warnings as errors (scripts/build.sh turns PURRSUIT_WERROR on).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
status=0
for variant in normal sanitize clang-release; do
  dir="$root/build/$variant"
  case $variant in
    normal) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    sanitize) opts=(-DCMAKE_BUILD_TYPE=Debug -DPURRSUIT_SANITIZE=ON -DPURRSUIT_BENCH=OFF) ;;
    clang-release) opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                         -DPURRSUIT_TESTS=OFF -DPURRSUIT_BENCH=OFF) ;;
  esac
  echo "== $variant build"
  "$root/scripts/build.sh" "$dir" "${opts[@]}"
  echo "== $variant tests"
  if [ "$variant" = clang-release ]; then
    smoke=$(mktemp -d)
    "$dir/app/purrsuit" --headless --script "$root/scripts/smoke.script" --data-dir "$smoke/data" || status=1
    rm -rf "$smoke"
  else
    (cd "$dir" && ctest --output-on-failure -j "$jobs") || status=1
  fi
done
exit $status
