#!/usr/bin/env bash
# A scrolling capture of a page of text lines in Firefox ESR with smooth scrolling and
# overlay scroll bars: every turn of the wheel is an animation, and the thumb shows at
# the right edge while the page moves. The saved picture shows every line once and in
# order and no thumb. With an interval of 100 ms the picture is the same.
. "$(dirname "$0")/lib.sh"

command -v firefox-esr >/dev/null || fail "firefox-esr is not installed (scripts/install-deps.sh)"
lines=400
page=$E2E_SCRATCH/lines.html
{
    echo '<!doctype html><html><head><meta charset="utf-8"><title>Lines</title><style>'
    echo 'body { margin: 8px; background: white; color: black; font: 14px/18px monospace; }'
    echo '</style></head><body><pre id="lines">'
    text_lines "$lines"
    echo '</pre><script>document.title = "Lines ready";</script></body></html>'
} >"$page"

profile=$E2E_SCRATCH/firefox
mkdir -p "$profile"
cat >"$profile/user.js" <<'PREFS'
user_pref("general.smoothScroll", true);
user_pref("widget.gtk.overlay-scrollbars.enabled", true);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("layout.css.devPixelsPerPx", "1.0");
PREFS
# Kiosk mode: the page fills the screen, without toolbars above its lines.
MOZ_CRASHREPORTER_DISABLE=1 firefox-esr --no-remote --kiosk --profile "$profile" \
    "file://$page" >"$E2E_SCRATCH/firefox.log" 2>&1 &
E2E_PIDS+=($!)
window=$(E2E_TIMEOUT=180 wait_for_window "Lines ready — Mozilla Firefox")
client_rect "$window"
x=$((CX + CW / 2)) y=$((CY + CH / 2))

for interval in 500 100; do
    start_scrolling_program "$interval"
    xdotool mousemove 1300 150
    started=$EPOCHREALTIME
    file=$(scrolling_capture_at "$x" "$y" 1 "the page at $interval ms")
    took=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
    text_lines_in_order "$file" "$lines" ||
        fail "at $interval ms the file's lines are not each once and in order"
    # The columns right of the longest line stay white from top to bottom: no thumb (the
    # faintest tail of a fading one, a shade below white, is not told apart by eye).
    edge=$(convert "$file" -gravity east -crop 24x+0+0 +repage -format '%[fx:minima]' info:)
    awk -v e="$edge" 'BEGIN { exit !(e >= 0.97) }' ||
        fail "at $interval ms the right edge is not white ($edge): a thumb was kept"
    echo "ok at $interval ms: $(identify -format '%wx%h' "$file"), $lines lines in ${took}s"
    kill "$KESTRUN_PID"
    wait_for_exit "$KESTRUN_PID"
    rm -f "$captures"/*.png
done
