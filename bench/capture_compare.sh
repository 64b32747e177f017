#!/usr/bin/env bash
# The full screen to a PNG file, side by side with the peers: the real program hidden
# in the tray in Full-screen mode with automatic file names, timed from the Print key
# until the file is complete; scrot and maim timed as whole processes, the way a key
# binding starts them. All capture the same desktop picture (bench/desktop_background.c)
# on the root window. Runs take turns, so a machine that slows down slows all alike.
# Run on a test display, at the screen size to measure:
#   KESTRUN_SCREEN=3840x2160x24 scripts/with-test-display.sh bench/capture_compare.sh [RUNS]
# Prints each tool's median, fastest and slowest time and its file size, and our
# ratios to each peer (time and size).
set -euo pipefail

runs=${1:-11}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRUN_BUILD_DIR:-$here/build}
probe=$build/bench/capture_probe
. "$here/bench/hidden_program.sh"

for peer in scrot maim; do
    command -v "$peer" >/dev/null || { echo "capture_compare: $peer is missing" >&2; exit 1; }
done
"$build/bench/desktop_background"
mkdir -p "$scratch/ours" "$scratch/peers"

start_hidden <<CONFIG
[CaptureMode]
Mode=3
[Target]
TargetType=2
[General]
IncludeCursor=0
[FileName]
CaptureNameMethod=1
CaptureFolderName=$scratch/ours/
CreateSubFolder=0
AutoFileName=capture
CaptureFileType=0
CONFIG
size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
xdotool mousemove 5 5

ours=()
scrot=()
maim=()
ourFile=
# One warm-up of each, then the counted runs in turns.
for ((i = 0; i <= runs; i++)); do
    read -r t name < <("$probe" key "$scratch/ours") || { echo "no file from the program" >&2; exit 1; }
    ourFile=$scratch/ours/$name
    sleep 0.5  # the tray icon returns before the next request
    s=$("$probe" run scrot -o "$scratch/peers/scrot.png")
    m=$("$probe" run maim -u "$scratch/peers/maim.png")
    if ((i > 0)); then
        ours+=("$t")
        scrot+=("$s")
        maim+=("$m")
    fi
    rm -f "$scratch/ours/"*.png
done
# The last run's file was removed with the others: keep one for its size.
read -r _ name < <("$probe" key "$scratch/ours")
ourFile=$scratch/ours/$name

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
    print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
line() {  # name, file, times...
    local name=$1 file=$2
    shift 2
    printf '  %-8s median %7.1f ms  min %7.1f ms  max %7.1f ms  file %6.2f MB\n' "$name" \
        "$(median "$@")" "$(printf '%s\n' "$@" | sort -n | head -1)" \
        "$(printf '%s\n' "$@" | sort -n | tail -1)" "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1e6 }')"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }

echo "full screen to PNG file at $size, $runs runs each:"
line kestrun "$ourFile" "${ours[@]}"
line scrot "$scratch/peers/scrot.png" "${scrot[@]}"
line maim "$scratch/peers/maim.png" "${maim[@]}"
ourSize=$(stat -c %s "$ourFile")
for peer in scrot maim; do
    declare -n times=$peer
    echo "  kestrun/$peer: time $(ratio "$(median "${ours[@]}")" "$(median "${times[@]}")")," \
        "file $(ratio "$ourSize" "$(stat -c %s "$scratch/peers/$peer.png")")"
done
