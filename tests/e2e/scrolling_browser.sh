#!/usr/bin/env bash
# A scrolling capture of a page in a real browser (Chromium), with the keyboard focus
# in the address bar and the page left scrolled down: the page under the picked point
# scrolls from its top. The saved picture shows the sticky header once at the top,
# then every numbered row once and in order, and no sticky footer.
. "$(dirname "$0")/lib.sh"

command -v chromium >/dev/null || fail "chromium is not installed (scripts/install-deps.sh)"
fixtures=$KESTRUN_BUILD_DIR/fixtures

rows=1500
page=$E2E_SCRATCH/numbered.html
numbered_rows_page "$rows" "Numbered rows ready" >"$page"

# As root, Chromium runs only without its sandbox.
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
chromium "${sandbox[@]}" --test-type --no-first-run --no-default-browser-check \
    --user-data-dir="$E2E_SCRATCH/chromium" --password-store=basic --disable-component-update \
    --disable-background-networking --disable-sync --force-device-scale-factor=1 \
    --window-position=40,40 --window-size=900,1000 "file://$page" >"$E2E_SCRATCH/chromium.log" 2>&1 &
E2E_PIDS+=($!)
window=$(E2E_TIMEOUT=120 wait_for_window "Numbered rows ready - Chromium")
client_rect "$window"
x=$((CX + CW / 2)) y=$((CY + CH / 2))

# Scrolled down a little, then the focus into the address bar, as a user leaves it.
xdotool mousemove "$x" "$y" click --repeat 4 --delay 50 5
press_keys_in "$window" ctrl+l

start_scrolling_program 400
xdotool mousemove 1300 150
started=$EPOCHREALTIME
file=$(scrolling_capture_at "$x" "$y" 1 "the page")
took=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
result=$("$fixtures/png_compare" numbered "$file" 100 40 8 "$rows") ||
    fail "the page's header and rows are not each once and in order: $result"
echo "ok: $result, $(identify -format '%wx%h' "$file") in ${took}s"
