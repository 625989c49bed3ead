#!/usr/bin/env bash
# Installs what is missing, builds the three programs (nothing else) and
# opens the workbench on two bundled samples.
#   scripts/run.sh [-j N] [picture.tga]
# -j N or JOBS=N: parallel build jobs (default: every core).
#
# On a desktop the workbench opens a window; the display mode is asked once
# (here, in the terminal, or by the workbench in its window when there is
# no terminal; PIC_COLORES=16|256 answers it beforehand); Esc and "Yes" end
# it. Elsewhere the three programs run headless and write PNGs of their
# screens: the converter and the viewer on one sample, then the workbench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs" --target picconv picview pictool_program

run=$root/build/run
mkdir -p "$run"
sample=${1:-$root/data/samples/paisaje.tga}
cp "$sample" "$run/sample.tga"
# The workbench's samples, and the pictures of its introduction and frame
# playback, which it reads from the folder it runs in.
cp "$root/data/samples/paisaje.tga" "$run/PAISAJE.TGA"
cp "$root/data/samples/carta.tga" "$run/CARTA.TGA"
cp "$root/data/Call.tga" "$root/data/fondo.tga" "$root/data/__temp__.E__" "$run/"
cd "$run"

colores=${PIC_COLORES:-}
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && ${PIC_DISPLAY:-} != none ]]; then
    if [[ -z $colores && -t 0 ]]; then
        read -rsn1 -p "Display: 1) 16 colours (VGA)  2) 256 colours (SuperVGA)? " key
        echo
        [[ $key == 2 ]] && colores=256 || colores=16
    fi
    if [[ -n $colores ]]; then
        ../pictool --colores "$colores" PAISAJE.TGA CARTA.TGA
    else
        # No terminal to ask in: the workbench asks in its window.
        ../pictool PAISAJE.TGA CARTA.TGA
    fi
else
    colores=${colores:-16}
    printf ' ' | PIC_DISPLAY=none PIC_SNAPSHOT=picconv.png ../picconv --colores "$colores" sample.tga sample.vev
    printf ' ' | PIC_DISPLAY=none PIC_SNAPSHOT=picview.png ../picview --colores "$colores" sample.vev
    # The workbench: its screen, the filter menu open, then Esc and "Yes".
    printf '%s\n' 'wait 1500' 'snap pictool.png' 'click 150 90 left' 'click 170 155' 'click 170 115' \
        'wait 300' 'snap pictool_menu.png' 'press right' 'wait 100' 'key esc' 'click 240 237' > pictool.txt
    PIC_DISPLAY=none PIC_INPUT=pictool.txt ../pictool --colores "$colores" --no-intro PAISAJE.TGA CARTA.TGA
    echo
    echo "Headless run ($colores colours): screens written to $run/picconv.png, $run/picview.png,"
    echo "$run/pictool.png and $run/pictool_menu.png"
fi
