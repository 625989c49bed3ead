#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the samples need,
# only those that are missing; packages named as arguments too (scripts
# that need more, as scripts/fuzz.sh needs clang).
set -euo pipefail
# imagemagick and pngcrush: the reader tests make their files with them;
# xvfb and libx11-dev: the window tests run on an X display of their own.
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          console-setup-linux hershey-fonts-data netpbm imagemagick pngcrush xvfb libx11-dev)
missing=()
# The window's tests: a virtual X server, keys typed into it, screenshots.
packages+=(xvfb xdotool x11-apps)
# The benchmarks measure against OpenCV.
packages+=(libopencv-dev)
# Batches over many files (README, scripts/batch_bench.sh); stb_image_resize
# scales the pictures that are not 320 x 200.
packages+=(parallel bc libstb-dev)
# CI runs the suite again on a far day in another time zone.
packages+=(faketime tzdata)
# The message catalogs: built with msgfmt, checked against the sources with
# xgettext and msgcmp.
packages+=(gettext)
# The page: the WebAssembly compiler (its optimiser needs Debian's acorn)
# and the browser its tests run in (stb, above, codes its PNG too).
packages+=(emscripten node-acorn chromium)
packages+=("$@")
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
