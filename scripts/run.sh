#!/usr/bin/env bash
# Installs what is missing, builds the two programs (nothing else), converts
# a bundled TGA sample to VEV and shows it.
#
# On a desktop the programs open a window; the display mode is asked once
# (here, in the terminal, or by the converter in its window when there is
# no terminal; PIC_COLORES=16|256 answers it beforehand) and a key ends each
# program. Elsewhere they run headless and write PNGs of their screens.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target picconv picview

run=$root/build/run
mkdir -p "$run"
sample=${1:-$root/data/samples/paisaje.tga}
cp "$sample" "$run/sample.tga"
cd "$run"

colores=${PIC_COLORES:-}
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && ${PIC_DISPLAY:-} != none ]]; then
    if [[ -z $colores && -t 0 ]]; then
        read -rsn1 -p "Display: 1) 16 colours (VGA)  2) 256 colours (SuperVGA)? " key
        echo
        [[ $key == 2 ]] && colores=256 || colores=16
    fi
    if [[ -n $colores ]]; then
        ../picconv --colores "$colores" sample.tga sample.vev
        ../picview --colores "$colores" sample.vev
    else
        # No terminal to ask in: the converter asks in its window.
        ../picconv sample.tga sample.vev
    fi
else
    colores=${colores:-16}
    printf ' ' | PIC_DISPLAY=none PIC_SNAPSHOT=picconv.png ../picconv --colores "$colores" sample.tga sample.vev
    printf ' ' | PIC_DISPLAY=none PIC_SNAPSHOT=picview.png ../picview --colores "$colores" sample.vev
    echo
    echo "Headless run ($colores colours): screens written to $run/picconv.png and $run/picview.png"
fi
