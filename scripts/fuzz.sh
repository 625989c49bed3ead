#!/usr/bin/env bash
# Every fuzz target (fuzz/fuzz_*.cpp) under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, MINUTES minutes each (default 10), JOBS of
# them at once (-j N or $JOBS, default all cores), each starting from its
# corpus in fuzz/corpus/NAME (the corpus grows in build-fuzz/corpus/NAME).
# Ends with each target's executions a second; a target that finds a fault
# leaves its input in build-fuzz/findings/ and the script fails.
# MINUTES 0 builds every target of the configuration (programs, tests,
# benchmarks too) and replays each corpus through its libFuzzer binary.
#   scripts/fuzz.sh [-j N] [minutes]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
minutes=${1:-10}
[[ $minutes =~ ^[0-9]+$ ]] || { echo "usage: $0 [-j N] [minutes]" >&2; exit 2; }
"$root/scripts/deps.sh" clang
dir=$root/build-fuzz
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIC_FUZZ=ON -DPIC_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
targets=()
for f in "$root"/fuzz/fuzz_*.cpp; do
    n=$(basename "$f" .cpp)
    targets+=("${n#fuzz_}")
done
if ((minutes == 0)); then
    cmake --build "$dir" -j "$jobs"
else
    cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"
fi

export PIC_DISPLAY=none
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
findings=$dir/findings
logs=$dir/logs
mkdir -p "$findings" "$logs"
run() {
    local t=$1 corpus=$dir/corpus/$1
    mkdir -p "$corpus"
    cp -n "$root/fuzz/corpus/$t/"* "$corpus/" 2>/dev/null || true
    if ((minutes == 0)); then
        "$dir/fuzz/fuzz_$t" -runs=0 "$corpus" >"$logs/$t.log" 2>&1
    else
        # Paths whole: a target works in a folder of its own.
        "$dir/fuzz/fuzz_$t" -max_total_time=$((minutes * 60)) -timeout=20 -print_final_stats=1 \
            -artifact_prefix="$findings/$t-" "$corpus" >"$logs/$t.log" 2>&1
    fi
}
export -f run
export dir root minutes findings logs
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}' || status=1
printf '%-8s %12s %10s %s\n' target executions "per second" result
for t in "${targets[@]}"; do
    log=$logs/$t.log
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    result=ok
    grep -qE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error:|fuzz: ' "$log" && result="FOUND (see $log)"
    printf '%-8s %12s %10s %s\n' "$t" "${units:--}" "${rate:--}" "$result"
done
exit $status
