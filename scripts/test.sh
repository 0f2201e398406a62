#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal GCC build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build. A third build, Clang Release, checks the
# second compiler and the optimiser's warnings on the game itself and plays a short headless run
# on the map with it (its tests are the same as the normal build's, so they are not built again).
# Every build treats warnings as errors (scripts/build.sh turns PURRSUIT_WERROR on).
# What keeps the run short on two cores (a fresh clone has no compiler cache):
# - line tables only (-g1): enough for stack traces, gdb's backtraces and the sanitizers'
#   reports, at a fraction of full debug information's compile and link time;
# - the test programs' own sources at -O1 in the normal build: the code under test keeps -O2;
# - lld links;
# - the libraries' and the test programs' sources compiled in batches of sixteen
#   (PURRSUIT_UNITY), one precompiled header for the libraries and one for the test programs;
# - the sanitizer build at -Og: it compiles in about -O0's time and the games the end-to-end
#   tests start run markedly faster under the sanitizers than at -O0.
# Each step prints the minutes and seconds since the start (docs/performance.md, "Test command").
# `scripts/test.sh normal` (or sanitize, clang-release) runs one of the three.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
status=0
start=$SECONDS
elapsed() { printf '%d:%02d' $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)); }
variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(normal sanitize clang-release)
for variant in "${variants[@]}"; do
  dir="$root/build/$variant"
  case $variant in
    normal) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DPURRSUIT_TEST_CXX_FLAGS=-O1
                  -DPURRSUIT_UNITY=ON) ;;
    sanitize) opts=(-DCMAKE_BUILD_TYPE=Debug -DPURRSUIT_SANITIZE=ON -DPURRSUIT_BENCH=OFF
                    "-DCMAKE_CXX_FLAGS_DEBUG=-Og -g1" "-DCMAKE_C_FLAGS_DEBUG=-Og -g1" -DPURRSUIT_UNITY=ON) ;;
    clang-release) opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                         -DPURRSUIT_TESTS=OFF -DPURRSUIT_BENCH=OFF -DPURRSUIT_UNITY=ON) ;;
    *) echo "test.sh: no build named '$variant' (normal, sanitize, clang-release)" >&2; exit 2 ;;
  esac
  echo "== $variant build ($(elapsed))"
  "$root/scripts/build.sh" "$dir" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld "${opts[@]}"
  echo "== $variant tests ($(elapsed))"
  if [ "$variant" = clang-release ]; then
    # The short run is made by the installed game (into a temporary DESTDIR, started from
    # another folder), and the Debian package must build and hold what the installation holds.
    smoke=$(mktemp -d)
    DESTDIR="$smoke/root" cmake --install "$dir" --prefix /usr >/dev/null
    (cd "$smoke" && "$smoke/root/usr/bin/purrsuit" --headless --script "$root/scripts/smoke.script" --data-dir "$smoke/data") ||
      status=1
    (cd "$dir" && cpack -G DEB -B "$smoke/package" >/dev/null) || status=1
    "$root/scripts/check_package.sh" "$smoke/root" "$smoke"/package/purrsuit_*.deb || status=1
    rm -rf "$smoke"
  else
    (cd "$dir" && ctest --output-on-failure -j "$jobs") || status=1
  fi
done
echo "== done ($(elapsed))"
exit $status
