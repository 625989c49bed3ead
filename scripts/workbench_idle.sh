#!/usr/bin/env bash
# What the workbench costs while it waits for a click in its window:
# processor time and wake-ups over a span of seconds, in each display mode,
# under a virtual X server of its own (Xvfb).
#
#   scripts/workbench_idle.sh [build dir] [seconds] [display]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-20}
display=${3:-}
. "$root/scripts/xvfb.sh"
cd "$work"
cp "$root"/data/samples/paisaje.tga "$root"/data/samples/carta.tga .

for colores in 16 256; do
    PIC_DISPLAY=window "$build/pictool" --no-intro --colores "$colores" paisaje.tga carta.tga </dev/null >/dev/null 2>&1 &
    pid=$!
    pids+=("$pid")
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do sleep 0.05; done
    sleep 2   # the clock's first redraws
    t0=$(ticks "$pid"); s0=$(switches "$pid")
    sleep "$seconds"
    t1=$(ticks "$pid"); s1=$(switches "$pid")
    awk -v c="$colores" -v dt=$((t1 - t0)) -v ds=$((s1 - s0)) -v s="$seconds" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "workbench, %3d colours: cpu %.2f %% of a core, %.1f wake-ups/s\n", c, 100 * dt / hz / s, ds / s }'
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
