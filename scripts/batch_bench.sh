#!/usr/bin/env bash
# Throughput of a batch on this machine: a 3 x 3 median of N pictures by
# `pictool apply` (one process a picture) under GNU parallel, against
# ImageMagick's `mogrify -median 3` under parallel on the same files and
# the same number of cores, both one process a picture and in batches.
#   scripts/batch_bench.sh [-j CORES] [-n PICTURES]
# Defaults: 4 cores, 1000 pictures. Needs build/pictool (scripts/build.sh),
# parallel and imagemagick (scripts/deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=4
n=1000
while getopts "j:n:" o; do
    case $o in
        j) cores=$OPTARG ;;
        n) n=$OPTARG ;;
        *) echo "usage: $0 [-j CORES] [-n PICTURES]" >&2; exit 2 ;;
    esac
done
tool=$root/build/pictool
for need in "$tool" "$root/build/picconv"; do
    [[ -x $need ]] || { echo "$need is missing: run scripts/build.sh" >&2; exit 2; }
done
for cmd in parallel mogrify; do
    command -v "$cmd" >/dev/null || { echo "$cmd is missing: run scripts/deps.sh" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/ours" "$work/magick1" "$work/magickN"
# The pictures: the two samples as the converter writes them, in turn.
"$root/build/picconv" --no-show "$root/data/samples/paisaje.tga" "$work/a.png"
"$root/build/picconv" --no-show "$root/data/samples/carta.tga" "$work/b.png"
pics=(a b)
for ((i = 0; i < n; i++)); do
    cp "$work/${pics[i % 2]}.png" "$work/in/$(printf 'p%05d' "$i").png"
done

# Wall time of a command, in seconds.
seconds() {
    local t0 t1
    t0=$(date +%s.%N)
    "$@"
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
}
rate() { printf '%-44s %8.2f s  %8.0f pictures/s\n' "$1" "$2" "$(echo "$n / $2" | bc -l)"; }

# One thread a process for ImageMagick too: parallel gives each tool the
# same cores (left alone, every mogrify would start a thread a core).
export MAGICK_THREAD_LIMIT=1
cd "$work/in"
echo "$n pictures of 320 x 200, $cores cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
t=$(seconds parallel -j "$cores" "$tool" apply --no-show mediana 3 {} ../ours/{} ::: *.png)
rate "pictool apply mediana 3 (a process each)" "$t"
t=$(seconds parallel -j "$cores" mogrify -path ../magick1 -median 3 {} ::: *.png)
rate "mogrify -median 3 (a process each)" "$t"
t=$(seconds parallel -j "$cores" -X mogrify -path ../magickN -median 3 ::: *.png)
rate "mogrify -median 3 (batches, parallel -X)" "$t"
test "$(ls ../ours | wc -l)" -eq "$n"
