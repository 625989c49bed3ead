#!/usr/bin/env bash
# Installs what is missing, builds, converts a bundled TGA sample to VEV and
# shows it with picview. With a desktop it opens a window (answer 1 or 2 at
# the prompt, any key to end); without one it runs headless and writes a
# PNG of the screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
run=$root/build/run
mkdir -p "$run"
cp "$root"/data/icons.zph "$root"/data/GRADAC.COL "$run"/ 2>/dev/null || true
sample=${1:-$root/data/samples/paisaje.tga}
cp "$sample" "$run/sample.tga"
cd "$run"
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -t 0 ]]; then
    ../picconv sample.tga sample.vev
    ../picview sample.vev
else
    printf '1 ' | PIC_DISPLAY=none PIC_SNAPSHOT=picconv.png ../picconv sample.tga sample.vev
    printf '1 ' | PIC_DISPLAY=none PIC_SNAPSHOT=picview.png ../picview sample.vev
    echo
    echo "Headless run: screens written to $run/picconv.png and $run/picview.png"
fi
