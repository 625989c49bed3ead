#!/usr/bin/env bash
# The workbench under 100 000 random clicks, drags, keys and moves in each
# display mode, headless, under AddressSanitizer and
# UndefinedBehaviorSanitizer. The test suite runs a few thousand.
#   scripts/monkey.sh [events [seed]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" --sanitize
export PIC_DISPLAY=none
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export PIC_MONKEY_EVENTS=${1:-100000}
export PIC_MONKEY_SEED=${2:-1}
"$root/build-sanitize/tests/workbench_tests" --gtest_filter='*Mono.*'
