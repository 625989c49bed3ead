# Sourced by the window measurements: a scratch folder and an X display:
# $display when it names one that answers, else a server of their own on a
# display number no other server holds (stopped at exit). Leaves $work, the
# array pids (processes killed at exit) and DISPLAY.
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool (scripts/deps.sh)"; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

if [[ -z ${display:-} ]] || ! DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1; then
    # Xvfb writes the number it took once it takes connections.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || { echo "Xvfb did not start"; exit 2; }
    display=:$(head -1 "$work/display")
fi
export DISPLAY=$display

# Processor ticks (user + system) and context switches of every thread.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
