#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three times: a normal GCC build,
# an AddressSanitizer + UndefinedBehaviorSanitizer build, and a Clang Release build (no
# benchmarks) so that the optimiser's warnings and the second compiler are checked too.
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
    clang-release) opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPURRSUIT_BENCH=OFF) ;;
  esac
  echo "== $variant build"
  "$root/scripts/build.sh" "$dir" "${opts[@]}"
  echo "== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j "$jobs") || status=1
done
exit $status
