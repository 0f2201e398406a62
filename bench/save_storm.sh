#!/usr/bin/env bash
# Save storms: a child process saves as fast as it can and is killed with SIGKILL at a random
# moment, again and again; after each kill the store must pass SQLite's integrity check and hold
# every save the child had reported. The CI run does 60 kills; this does TRIALS (default 300).
# Usage: bench/save_storm.sh [BUILD_DIR] [TRIALS]   (TRIALS 1..100000)
set -euo pipefail
build=${1:-build/normal}
trials=${2:-300}
PURRSUIT_KILL_TRIALS=$trials "$build/tests/game_tests" --gtest_filter='StoreKill.*' --gtest_brief=1
