#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize).
#   scripts/build.sh [--sanitize] [--werror] [-j N]
# --werror: warnings are errors (the tests and CI build so). -j N or JOBS=N:
# parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
dir=$root/build
opts=()
for a in "$@"; do
    case $a in
        --sanitize) dir=$root/build-sanitize; opts+=(-DPIC_SANITIZE=ON -DPIC_BENCH=OFF) ;;
        --werror) opts+=(-DPIC_WERROR=ON) ;;
        *) echo "usage: $0 [--sanitize] [--werror] [-j N]" >&2; exit 2 ;;
    esac
done
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
