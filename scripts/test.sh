#!/usr/bin/env bash
# Installs what is missing, builds (warnings are errors) and runs every test.
#   scripts/test.sh [--sanitize] [-j N]
# --sanitize: the same under AddressSanitizer and UndefinedBehaviorSanitizer.
# -j N or JOBS=N: parallel jobs for the build and the tests (default: every
# core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" --werror "$@"
dir=$root/build
[[ ${1:-} == --sanitize ]] && dir=$root/build-sanitize
export PIC_DISPLAY=none
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
