#!/usr/bin/env bash
# A scrolling capture of a page in Chromium with a fixed header and footer, timed from
# the click on the page to the complete PNG file, at the stored interval of 500 ms; and
# the program's peak memory during the capture against the picture's raw size. The
# saved picture is checked: the header once, then every row once and in order.
# Run on a test display:
#   KESTRUN_BUILD_DIR=build scripts/with-test-display.sh bench/scroll_speed.sh [ROWS...]
# ROWS are the content's heights in pixels (default: 9300 10000 50000 100000); each is
# captured SCROLL_RUNS times (default 1), with the load average at the start of each run
# (the machine is shared: quote medians with their load). With KESTRUN_TRACE=1 the
# program's timing trace of each capture follows its line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export KESTRUN_BUILD_DIR=${KESTRUN_BUILD_DIR:-$here/build}
. "$here/tests/e2e/lib.sh"

command -v chromium >/dev/null || fail "chromium is not installed (scripts/install-deps.sh)"
heights=("$@")
[ ${#heights[@]} -gt 0 ] || heights=(9300 10000 50000 100000)
fixtures=$KESTRUN_BUILD_DIR/fixtures
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)


kib() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

runs=${SCROLL_RUNS:-1}

printf '%-8s %-8s %-10s %-10s %-10s %-8s %s\n' rows seconds picture raw_MB peak_MB peak/raw load
for height in "${heights[@]}"; do
    for ((run = 0; run < runs; run++)); do
        load=$(cut -d' ' -f1 /proc/loadavg)
        rows=$((height / 8))
        numbered_rows_page "$rows" "Rows $rows ready" >"$E2E_SCRATCH/rows$rows.html"
        chromium "${sandbox[@]}" --test-type --no-first-run --no-default-browser-check \
            --user-data-dir="$E2E_SCRATCH/chromium$rows-$run" --password-store=basic \
            --disable-component-update --disable-background-networking --disable-sync \
            --force-device-scale-factor=1 --window-position=40,40 --window-size=900,1000 \
            "file://$E2E_SCRATCH/rows$rows.html" >"$E2E_SCRATCH/chromium.log" 2>&1 &
        browser=$!
        E2E_PIDS+=("$browser")
        window=$(E2E_TIMEOUT=120 wait_for_window "Rows $rows ready - Chromium")
        client_rect "$window"
        start_scrolling_program 500
        xdotool mousemove 1300 150
        xdotool key Print
        wait_until overlay_shown || fail "no overlay"
        sleep 0.5
        before=$(kib "$KESTRUN_PID" VmRSS)
        xdotool mousemove $((CX + CW / 2)) $((CY + CH / 2))
        started=$EPOCHREALTIME
        xdotool click 1
        # The program writes the file under a hidden temporary name and renames it: once it
        # shows under its own name it is complete (read back below, after the clock stops).
        until compgen -G "$captures/*.png" >/dev/null; do sleep 0.005; done
        took=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.2f", to - from }')
        wait_until "$fixtures/png_colours" "$(ls "$captures"/*.png | head -1)" 0 0 1 1 ||
            fail "$height rows: the file does not read as a picture"
        peak=$(kib "$KESTRUN_PID" VmHWM)
        file=$(ls "$captures"/*.png | head -1)
        result=$("$fixtures/png_compare" numbered "$file" 100 40 8 "$rows") ||
            fail "$height rows: not every row once and in order: $result"
        # The size from the check's own report: identify refuses pictures taller than 16,384
        # rows under Debian's ImageMagick policy.
        IFS=x read -r w h < <(echo "${result%% *}")
        awk -v rows="$height" -v t="$took" -v w="$w" -v h="$h" -v before="$before" -v peak="$peak" \
            -v load="$load" 'BEGIN { raw = w * h * 3 / 1e6; grown = (peak - before) * 1024 / 1e6;
                printf "%-8d %-8s %-10s %-10.1f %-10.1f %-8.2f %s\n", rows, t, w "x" h, raw, grown,
                       grown / raw, load }'
        # KESTRUN_TRACE=1: where the time went, as the program traced it.
        [ -z "${KESTRUN_TRACE:-}" ] || grep 'kestrun trace' "$KESTRUN_LOG" >&2 || true
        kill "$KESTRUN_PID" "$browser"
        wait_for_exit "$KESTRUN_PID"
        wait "$browser" 2>/dev/null || true
        rm -f "$captures"/*.png
    done
done
