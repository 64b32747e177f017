#!/usr/bin/env bash
# One-shot captures for scripts (--fullscreen, --region, --window with -o FILE), run
# beside a tray instance of the same program: each writes exactly its own file with
# the pixels of the screen (a region by a real drag, a window by a real click, with
# the settings' margin and stroke), Escape and failed writes exit 1 with nothing
# written, and the tray instance, its settings file and its log-on entry are left
# alone: the settings' clipboard, file and program targets never see a one-shot.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fixtures=$KESTRUN_BUILD_DIR/fixtures
out=$E2E_SCRATCH/out
mkdir -p "$out" "$captures"
marker=$E2E_SCRATCH/program-ran
folder=$(fresh_program_folder)
# Window mode stored, as every capture script has it, and besides: every target on
# (the program leaves a mark), the log-on entry on, a fixed 20 x 20 region that
# --region ignores, and margin 3 with a 1-pixel red stroke (4 pixels around the
# content). A group named again continues the first one.
capture_config "$folder" 0
sed -i -e 's/^FixedStartPoint=0$/FixedStartPoint=1/' -e 's/^FixedRegion=0$/FixedRegion=1/' \
    -e 's/^TargetType=2$/TargetType=7/' -e 's/^AutoRun=0$/AutoRun=1/' "$folder/config"
cat >>"$folder/config" <<CONFIG
[CaptureMode/Region]
FixedStartX=700
FixedStartY=500
FixedWidth=20
FixedHeight=20
[Target]
Program=touch $marker
[Effect/Stroke]
Apply=1
Width=1
Color=255
[Effect/ExtraWidth]
Apply=1
Width=3
CONFIG
kestrun=$folder/kestrun

# run_one_shot ARGS...: runs a one-shot to its end; STATUS and ERR (its standard
# error) tell how it went.
run_one_shot() {
    STATUS=0
    ERR=$("$kestrun" "$@" 2>&1 >/dev/null) || STATUS=$?
}

# 1. Mistakes are answered before anything starts, even without a display.
for wrong in "--fullscreen -o $out/a.gif" "--region" "--capture=region -o $out/a.png"; do
    STATUS=0
    # shellcheck disable=SC2086  # the words of the case
    ERR=$(DISPLAY= "$kestrun" $wrong 2>&1 >/dev/null) || STATUS=$?
    [ "$STATUS" -eq 2 ] || fail "$wrong: exit status $STATUS, expected 2"
    grep -q "^kestrun: " <<<"$ERR" || fail "$wrong: no clear error: $ERR"
done
grep -q "unknown file type '.gif'" <<<"$(DISPLAY= "$kestrun" --fullscreen -o a.gif 2>&1)" ||
    fail "an unknown extension is not named"

# 2. Fixture windows of known pixels, and the tray instance beside which all runs.
start_pattern e2e_region 0 0 300 200
[ "$CX" -le 50 ] && [ "$CY" -le 60 ] || fail "the region fixture lies at $CX,$CY"
RX=$CX RY=$CY
start_pattern e2e_window 700 400 240 160
start_kestrun "$kestrun" /h
tray=$KESTRUN_PID
wait_until tray_icon "$tray" || fail "the tray instance shows no icon"
entry=$XDG_CONFIG_HOME/autostart/Kestrun.desktop
wait_until test -s "$entry" || fail "the tray instance wrote no log-on entry"
# A stale entry, which any normal start would refresh.
sed -i 's|^Exec=.*|Exec=/elsewhere/kestrun /h|' "$entry"
cp -p "$folder/config" "$E2E_SCRATCH/config.before"
cp -p "$entry" "$E2E_SCRATCH/entry.before"
stamps() { stat -c '%y %s' "$folder/config" "$entry"; }
stamps_before=$(stamps)
xdotool mousemove 1300 150

# 3. The whole screen, into a file and to standard output: the screen's pixels
#    exactly, without margin or stroke.
run_one_shot --fullscreen -o "$out/full.png"
[ "$STATUS" -eq 0 ] || fail "--fullscreen: exit status $STATUS: $ERR"
import -window root "png24:$E2E_SCRATCH/screen.png"
screen_shows_pattern "$out/full.png" "--fullscreen"
result=$("$fixtures/png_compare" same "$out/full.png" "$E2E_SCRATCH/screen.png" 0 0) ||
    fail "--fullscreen against the screen: $result"
[ "$result" = "1600x1200 differ 0 white 0" ] || fail "--fullscreen: $result"
"$kestrun" --fullscreen -o - | cat >"$E2E_SCRATCH/stdout.png"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "-o -: exit status ${PIPESTATUS[0]}"
[ "$(head -c 8 "$E2E_SCRATCH/stdout.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "-o - wrote no PNG"
result=$("$fixtures/png_compare" same "$E2E_SCRATCH/stdout.png" "$E2E_SCRATCH/screen.png" 0 0) ||
    fail "-o - against the screen: $result"
[ "$result" = "1600x1200 differ 0 white 0" ] || fail "-o -: $result"
# The type follows the extension.
run_one_shot --fullscreen -o "$out/full.JPEG"
[ "$STATUS" -eq 0 ] || fail "--fullscreen to JPEG: exit status $STATUS: $ERR"
[ "$(head -c 3 "$out/full.JPEG" | od -An -tx1 | tr -d ' \n')" = ffd8ff ] || fail "no JPEG written"

# wait_for_one_shot_overlay WHAT: the one-shot's overlay is up and painted (its tip
# box changes the screen: it has taken the keyboard by then), and it is all the
# one-shot shows: no tray icon, no main dialog.
overlay_painted() {
    "$fixtures/grab_root" "$E2E_SCRATCH/now.png" &&
        ! "$fixtures/png_compare" same "$E2E_SCRATCH/now.png" "$E2E_SCRATCH/screen.png" 0 0
}
wait_for_one_shot_overlay() {
    wait_until overlay_shown || fail "$1: no overlay"
    wait_until overlay_painted || fail "$1: the overlay shows nothing of its own"
    no_tray_icon || fail "$1: the one-shot shows a tray icon"
    ! window_of "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null || fail "$1: the one-shot made a main dialog"
}

# 4. A region dragged from (50, 60) to (100, 100), not the fixed region: 51 x 41
#    pixels inside the margin and the stroke.
start_kestrun "$kestrun" --region -o "$out/region.png"
wait_for_one_shot_overlay "--region"
drag 50 60 100 100
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "--region: exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
# (The pattern's offsets are from the file's corner, the margin included.)
result=$("$fixtures/png_compare" pattern "$out/region.png" 4 4 51 41 $((46 - RX)) $((56 - RY))) ||
    fail "--region: $result"
[ "$result" = "59x49 pattern 2091 white 0 other 0" ] || fail "--region: $result"
[ "$("$fixtures/png_colours" "$out/region.png" 0 0 59 1)" = "$(printf '59x49\n#FF0000')" ] ||
    fail "--region: not 59 x 49 pixels in a red stroke"

# 5. A window picked by a click: its client area inside the margin and the stroke.
start_kestrun "$kestrun" --window -o "$out/window.png"
wait_for_one_shot_overlay "--window"
xdotool mousemove $((CX + CW / 2)) $((CY + CH / 2))
sleep 0.2
xdotool click 1
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "--window: exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
result=$("$fixtures/png_compare" pattern "$out/window.png" 4 4 "$CW" "$CH" -4 -4) ||
    fail "--window: $result"
[ "$result" = "$((CW + 8))x$((CH + 8)) pattern $((CW * CH)) white 0 other 0" ] ||
    fail "--window: $result"
[ "$("$fixtures/png_colours" "$out/window.png" 0 $((CH + 7)) $((CW + 8)) 1)" = \
    "$(printf '%sx%s\n#FF0000' $((CW + 8)) $((CH + 8)))" ] ||
    fail "--window: not the client area in a red stroke"

# 6. Escape in the overlay: exit status 1, nothing written.
start_kestrun "$kestrun" --region -o "$out/cancelled.png"
wait_for_one_shot_overlay "Escape"
xdotool key Escape
wait_for_exit
[ "$KESTRUN_STATUS" -eq 1 ] || fail "Escape: exit status $KESTRUN_STATUS"
grep -q "cancelled" "$KESTRUN_LOG" || fail "Escape: nothing said: $(cat "$KESTRUN_LOG")"

# 7. Files that cannot be written: a clear message, exit status 1, nothing left.
run_one_shot --fullscreen -o "$out/missing/x.png"
[ "$STATUS" -eq 1 ] || fail "missing folder: exit status $STATUS"
grep -q "cannot write '$out/missing/x.png': The folder does not exist." <<<"$ERR" ||
    fail "missing folder: $ERR"
mkdir "$E2E_SCRATCH/taken.png"
run_one_shot --fullscreen -o "$E2E_SCRATCH/taken.png"
[ "$STATUS" -eq 1 ] || fail "a folder as the file: exit status $STATUS"
grep -q "cannot write '$E2E_SCRATCH/taken.png': it is a folder." <<<"$ERR" ||
    fail "a folder as the file: $ERR"
# Standard output closed: the picture must not land in whatever takes its number.
STATUS=0
ERR=$("$kestrun" --fullscreen -o - 2>&1 >&-) || STATUS=$?
[ "$STATUS" -eq 1 ] || fail "closed standard output: exit status $STATUS"
grep -q "standard output is closed" <<<"$ERR" || fail "closed standard output: $ERR"
# /sys takes no new files, not even from root.
run_one_shot --fullscreen -o /sys/kestrun-e2e.png
[ "$STATUS" -eq 1 ] || fail "/sys: exit status $STATUS"
grep -q "cannot write '/sys/kestrun-e2e.png': " <<<"$ERR" || fail "/sys: $ERR"
[ ! -e /sys/kestrun-e2e.png ] || fail "/sys: a file was left"

# Exactly the files asked for, no leftovers; nothing for the settings' targets.
[ "$(ls -A "$out" | tr '\n' ' ')" = "full.JPEG full.png region.png window.png " ] ||
    fail "files written: $(ls -A "$out")"
[ "$(capture_count)" -eq 0 ] || fail "a one-shot saved into the settings' capture folder"
[ ! -e "$marker" ] || fail "a one-shot started the settings' program"
! xclip -selection clipboard -t TARGETS -o >/dev/null 2>&1 || fail "a one-shot used the clipboard"

# 8. The settings file and the log-on entry, byte for byte and time stamp.
cmp "$folder/config" "$E2E_SCRATCH/config.before" || fail "the settings file changed"
cmp "$entry" "$E2E_SCRATCH/entry.before" || fail "the log-on entry changed"
[ "$(stamps)" = "$stamps_before" ] || fail "written again: $(stamps) / $stamps_before"

# 9. The tray instance still holds the single-instance service and captures, with
#    the settings' targets (which the one-shots left out).
run_one_shot --capture=fullscreen
[ "$STATUS" -eq 0 ] || fail "hand-over: exit status $STATUS: $ERR"
KESTRUN_PID=$tray
file=$(saved_capture 1 "the tray instance's capture")
screen_shows_pattern "$file" "the tray instance's capture"
wait_until test -e "$marker" || fail "the tray instance's capture started no program"
wait_until tray_icon "$tray" || fail "the tray icon did not come back"
kill -0 "$tray" || fail "the tray instance ended"
echo "PASS"
