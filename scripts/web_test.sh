#!/usr/bin/env bash
# The page's tests: the in-process suites built for WebAssembly and run
# under node (the page's arithmetic against the goldens), then the page in
# Debian's Chromium against the native workbench (pixels, downloads, a
# person's input, and the figures: size, load time, idle cost, speed).
# Needs the native build (scripts/build.sh) for the workbench and its
# benchmark; builds it when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
"$root/scripts/deps.sh"
export NODE_PATH=/usr/share/nodejs

if [[ ! -x $root/build/pictool || ! -x $root/build/bench/bin/bench_workbench ]]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$jobs" --target pictool_program bench_workbench
fi
"$root/scripts/web.sh" --build-only -j "$jobs"

# The suites for node: C++ exceptions on (the tests catch the end of their
# input), everything else as the page has it.
tests=$root/build-web-tests
emcmake cmake -S "$root" -B "$tests" -DCMAKE_BUILD_TYPE=Release -DPIC_HOST_FONTGEN="$root/build-web/host/fontgen" \
    -DPIC_WEB_TESTS=ON -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_EXE_LINKER_FLAGS=-fexceptions >/dev/null
cmake --build "$tests" -j "$jobs"
failed=0
IFS=';' read -ra groups < "$tests/web_suites.txt"
for group in "${groups[@]}"; do
    name=${group}_tests_web
    suite=$tests/$name.js
    # The checksums of random calls were pinned with the argument order of
    # the native compiler (several random draws in one call's arguments):
    # another compiler draws other cases. Its rasterisers are checked by
    # every other test.
    filter=-BgiChecksums.RandomCallsDrawExactlyThePinnedPixels
    if (cd "$tests" && PIC_DISPLAY=none node --no-experimental-fetch "$suite" --gtest_filter="$filter" --gtest_brief=1 >"$tests/$name.log" 2>&1); then
        echo "$name: $(grep -E '^\[  PASSED' "$tests/$name.log")"
    else
        echo "$name: FAILED"
        tail -n 30 "$tests/$name.log"
        failed=1
    fi
done

cd "$root/tests/web"
npm ci --no-audit --no-fund --silent
node --test --test-concurrency=1 || failed=1
exit "$failed"
