#!/usr/bin/env bash
# How the full-screen capture's cost grows with the screen: bench/capture_compare.sh
# against scrot on one private display after the other, from 1280x800 to 7680x4320,
# then one table of time, file size and peak memory beside scrot's at every size.
#   bench/capture_scaling.sh [RUNS]     (KESTRUN_DESKTOPS as for capture_compare.sh,
#                                        default: all four)
set -euo pipefail

runs=${1:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
rows=()
for screen in 1280x800 1920x1080 2560x1440 3840x2160 7680x4320; do
    out=$(KESTRUN_SCREEN=${screen}x24 KESTRUN_PEERS=scrot \
        KESTRUN_DESKTOPS=${KESTRUN_DESKTOPS:-notes editor photo windows} \
        "$here/scripts/with-test-display.sh" "$here/bench/capture_compare.sh" "$runs")
    # The summary's rows follow its two header lines.
    mapfile -t summary < <(printf '%s\n' "$out" | sed -n '/^summary at/,$p' | tail -n +3)
    rows+=("${summary[@]}")
done
echo "full screen to PNG by screen size, $runs runs each (medians; ms, MB of file, MB of"
echo "peak memory; ratios ours/scrot):"
printf '  %-8s %-10s %8s %7s %7s | %8s %7s %7s %6s %6s\n' desktop screen ms file peak \
    "scrot ms" file peak time size
printf '%s\n' "${rows[@]}" | sort -s -k1,1
