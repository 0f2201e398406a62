#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal GCC build, and an
# AddressSanitizer + UndefinedBehaviorSanitizer build with Clang, so that both compilers build
# the whole tree, tests included, with warnings as errors (scripts/build.sh turns PURRSUIT_WERROR
# on). Clang's warnings come from its front end, so its Debug build reports what its Release
# build would; GCC's optimiser warnings come from the normal build's -O2.
# What keeps the run short on two cores (a fresh clone has no compiler cache):
# - line tables only (-g1): enough for stack traces, gdb's backtraces and the sanitizers'
#   reports, at a fraction of full debug information's compile and link time;
# - the test programs' own sources at -O1 in the normal build: the code under test keeps -O2;
# - the sanitizer build at -O1, as the sanitizers advise: at -O0 its runs of the game take
#   several times as long;
# - lld links.
# `scripts/test.sh normal` (or clang-sanitize) runs one of the two.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
common=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
status=0
variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(normal clang-sanitize)
for variant in "${variants[@]}"; do
  dir="$root/build/$variant"
  case $variant in
    normal) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DPURRSUIT_TEST_CXX_FLAGS=-O1) ;;
    clang-sanitize) opts=(-DCMAKE_BUILD_TYPE=Debug -DPURRSUIT_SANITIZE=ON -DPURRSUIT_BENCH=OFF
                          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                          "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1") ;;
    *) echo "test.sh: no build named '$variant' (normal, clang-sanitize)" >&2; exit 2 ;;
  esac
  echo "== $variant build"
  "$root/scripts/build.sh" "$dir" "${common[@]}" "${opts[@]}"
  echo "== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j "$jobs") || status=1
done
exit $status
