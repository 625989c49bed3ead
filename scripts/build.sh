#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build
opts=()
if [[ ${1:-} == --sanitize ]]; then
    dir=$root/build-sanitize
    opts=(-DPIC_SANITIZE=ON -DPIC_BENCH=OFF)
fi
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
