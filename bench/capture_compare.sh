#!/usr/bin/env bash
# The full screen to a PNG file, side by side with the peers: the real program hidden
# in the tray in Full-screen mode with automatic file names, timed from the Print key
# until the file is complete; scrot and maim timed as whole processes, the way a key
# binding starts them. All capture the same desktop picture (bench/desktop_background.c)
# on the root window, one kind of desktop after the other. Runs take turns, so a machine
# that slows down slows all alike.
# Run on a test display, at the screen size to measure:
#   KESTRUN_SCREEN=3840x2160x24 scripts/with-test-display.sh bench/capture_compare.sh [RUNS]
# KESTRUN_DESKTOPS names the kinds of desktop (default: notes editor photo windows),
# KESTRUN_PEERS the peers (default: scrot maim). Prints for each kind each tool's median,
# fastest and slowest time and its file size, and our ratios to each peer (time and size);
# then a table of all kinds, with the peak memory of our program (its whole life so far)
# and of each peer's process.
set -euo pipefail

runs=${1:-7}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRUN_BUILD_DIR:-$here/build}
probe=$build/bench/capture_probe
read -r -a desktops <<<"${KESTRUN_DESKTOPS:-notes editor photo windows}"
read -r -a peers <<<"${KESTRUN_PEERS:-scrot maim}"
. "$here/bench/hidden_program.sh"

for peer in "${peers[@]}"; do
    command -v "$peer" >/dev/null || { echo "capture_compare: $peer is missing" >&2; exit 1; }
done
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
program=${pids[0]}
size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
xdotool mousemove 5 5

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
    print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
line() {  # name, file, times...
    local name=$1 file=$2
    shift 2
    printf '  %-8s median %7.1f ms  min %7.1f ms  max %7.1f ms  file %6.2f MB\n' "$name" \
        "$(median "$@")" "$(printf '%s\n' "$@" | sort -n | head -1)" \
        "$(printf '%s\n' "$@" | sort -n | tail -1)" "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1e6 }')"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3fx", a / b }'; }
peak() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }  # kB

# Our program's key, then each peer, in turns.
keyed() {
    read -r t name < <("$probe" key "$scratch/ours") || { echo "no file from the program" >&2; exit 1; }
    ourFile=$scratch/ours/$name
    sleep 0.5  # the tray icon returns before the next request
}

table=()
for desktop in "${desktops[@]}"; do
    "$build/bench/desktop_background" "$desktop"
    ours=()
    declare -A times=() memory=()
    # One warm-up of each, then the counted runs in turns.
    for ((i = 0; i <= runs; i++)); do
        rm -f "$scratch/ours/"*.png
        keyed
        ((i > 0)) && ours+=("$t")
        for peer in "${peers[@]}"; do
            args=(-o "$scratch/peers/$peer.png")
            [ "$peer" = maim ] && args=(-u "$scratch/peers/$peer.png")
            read -r s rss < <("$probe" run "$peer" "${args[@]}")
            ((i > 0)) && times[$peer]+="$s "
            memory[$peer]=$rss
        done
    done
    ourSize=$(stat -c %s "$ourFile")
    echo "full screen to PNG file at $size, desktop \"$desktop\", $runs runs each:"
    line kestrun "$ourFile" "${ours[@]}"
    row=$(printf '%-8s %-10s %8.1f %7.2f %7d' "$desktop" "$size" "$(median "${ours[@]}")" \
        "$(awk -v b="$ourSize" 'BEGIN { print b / 1e6 }')" "$(($(peak "$program") / 1024))")
    for peer in "${peers[@]}"; do
        read -r -a peerTimes <<<"${times[$peer]}"
        line "$peer" "$scratch/peers/$peer.png" "${peerTimes[@]}"
        peerSize=$(stat -c %s "$scratch/peers/$peer.png")
        timeRatio=$(ratio "$(median "${ours[@]}")" "$(median "${peerTimes[@]}")")
        sizeRatio=$(ratio "$ourSize" "$peerSize")
        echo "  kestrun/$peer: time $timeRatio, file $sizeRatio"
        row+=$(printf ' | %8.1f %7.2f %7d %6s %6s' "$(median "${peerTimes[@]}")" \
            "$(awk -v b="$peerSize" 'BEGIN { print b / 1e6 }')" "$((${memory[$peer]} / 1024))" \
            "$timeRatio" "$sizeRatio")
    done
    table+=("$row")
    unset times memory
done

echo "summary at $size (medians; ms, MB of file, MB of peak memory; ratios ours/peer):"
header=$(printf '  %-8s %-10s %8s %7s %7s' desktop screen ms file peak)
for peer in "${peers[@]}"; do
    header+=$(printf ' | %8s %7s %7s %6s %6s' "$peer ms" file peak time size)
done
echo "$header"
printf '  %s\n' "${table[@]}"
