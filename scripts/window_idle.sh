#!/usr/bin/env bash
# How a program waiting for a key in its window costs: processor time and
# wake-ups over a span of seconds, resident memory and threads, under a
# virtual X server of its own (Xvfb).
#
#   scripts/window_idle.sh [build dir] [seconds] [display]
#
# Runs picview on a converted sample and measures it twice: at the
# display-mode prompt (text mode) and showing the picture (16 colours).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
display=${3:-}
. "$root/scripts/xvfb.sh"

cd "$work"
cp "$root"/data/icons.zph "$root"/data/GRADAC.COL .
printf '1 ' | PIC_DISPLAY=none "$build/picconv" "$root/data/samples/paisaje.tga" p.vev >/dev/null

measure() {
    local pid=$1 what=$2
    local t0 s0 t1 s1 hz
    hz=$(getconf CLK_TCK)
    t0=$(ticks "$pid"); s0=$(switches "$pid")
    sleep "$seconds"
    t1=$(ticks "$pid"); s1=$(switches "$pid")
    awk -v what="$what" -v dt=$((t1 - t0)) -v ds=$((s1 - s0)) -v s="$seconds" -v hz="$hz" \
        -v rss="$(awk '/VmRSS/ {print $2}' /proc/"$pid"/status)" -v thr="$(ls /proc/"$pid"/task | wc -l)" \
        'BEGIN { printf "%-22s cpu %.2f %% of a core, %.1f wake-ups/s, resident %.1f MiB, %d threads\n",
                 what, 100 * dt / hz / s, ds / s, rss / 1024, thr }'
}

# The first frame: from the program's start to the shared memory it draws
# its first frame in (strace, when there is one, stops only at those two).
if command -v strace >/dev/null; then
    strace --seccomp-bpf -f -ttt -e trace=execve,shmat -o "$work/trace" \
        env PIC_DISPLAY=window timeout 1 "$build/picview" p.vev </dev/null >/dev/null 2>&1 || true
    awk -v exe="$build/picview" 'index($0, "execve(\"" exe) && !t0 {t0 = $2} /shmat\(/ && t0 && !done {done = 1
         printf "first frame drawn %.0f ms after the start\n", ($2 - t0) * 1000}' "$work/trace"
fi

start=$(date +%s%N)
PIC_DISPLAY=window "$build/picview" p.vev </dev/null >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
# The window appears with its first screen drawn; looked for as fast as the
# X tools allow (a few milliseconds a look).
win=
until win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) && [[ -n $win ]]; do :; done
echo "first screen after $(( ($(date +%s%N) - start) / 1000000 )) ms (at most)"
sleep 1
measure "$pid" "prompt (text mode)"
xdotool windowfocus --sync "$win" key 1
sleep 1
measure "$pid" "picture (16 colours)"
xdotool windowfocus --sync "$win" key space
wait "$pid" || true
