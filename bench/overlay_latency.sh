#!/usr/bin/env bash
# Time from a capture request by hot key until the selection overlay is on the screen,
# through the real program hidden in the tray in Window mode, with a few windows open.
# Run on a test display, at the screen size to measure:
#   KESTRUN_SCREEN=3840x2160x24 scripts/with-test-display.sh bench/overlay_latency.sh [RUNS]
# Prints the median, the fastest and the slowest of RUNS requests (default 15), for
# "mapped" (the overlay window is viewable) and "painted" (its frozen screen and tip
# box are drawn): first on the machine as it is, then again with two CPU-bound
# processes started here running beside the program (a build, say), then with the two
# in a session of their own.
set -euo pipefail

runs=${1:-15}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRUN_BUILD_DIR:-$here/build}
title="Morvane Screen Capture Selection"
. "$here/bench/hidden_program.sh"

# Some windows for the window tree and the frozen screen.
for i in 0 1 2 3; do
    "$build/fixtures/pattern_window" "bench_window_$i" $((100 + 300 * i)) $((200 + 80 * i)) 400 300 &
    pids+=($!)
done

start_hidden <<CONFIG
[CaptureMode]
Mode=0
[Target]
TargetType=1
CONFIG
size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')

stats() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
        median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "median %7.1f ms  min %7.1f ms  max %7.1f ms", median, v[1], v[NR] }'
}
# Times RUNS requests and prints their figures under the title $1.
measure() {
    local mapped=() painted=() m p
    xdotool mousemove 700 700
    for ((i = 0; i < runs; i++)); do
        read -r m p < <("$build/bench/overlay_probe" "$title") || true
        [ -n "${p:-}" ] || { echo "request $((i + 1)): the overlay did not show" >&2; exit 1; }
        mapped+=("$m")
        painted+=("$p")
        sleep 0.5  # the capture ends and the tray icon returns before the next request
    done
    echo "overlay latency at $size, $runs hot-key requests, $1:"
    echo "  mapped   $(stats "${mapped[@]}")"
    echo "  painted  $(stats "${painted[@]}")"
}

measure "the machine as it is"
busy=()
for _ in 1 2; do
    sh -c 'while :; do :; done' &
    busy+=($!)
    pids+=($!)
done
measure "two CPU-bound processes beside"
kill "${busy[@]}"
# The same two in a session of their own, as a build started from a terminal runs: where
# the kernel shares the processors between sessions first (autogroups), the program's
# session then gets its share whatever the number of busy processes in the other.
busy=()
for _ in 1 2; do
    setsid sh -c 'while :; do :; done' &
    busy+=($!)
    pids+=($!)
done
measure "two CPU-bound processes beside, in a session of their own"
kill "${busy[@]}"
