#!/usr/bin/env bash
# The real program, as it ships, against what a hand-edited settings file, a full
# disk, a planted link, folders and files it may not write, the session's end signals
# and misbehaving clients of its single-instance socket do to it. In every row it
# survives (or ends when asked), shows a message where one is due, fails none of
# the toolkit's own checks, leaves no temporary file and writes its settings whole.
. "$(dirname "$0")/lib.sh"
here=$(dirname "$0")

# Folders mounted for a row, unmounted at the end.
mounts=()
trap 'for mounted in "${mounts[@]}"; do umount -l "$mounted" 2>/dev/null || true; done; e2e_cleanup' EXIT

# read_only_folder DIR: a new, empty DIR that takes no new files: through its
# permissions, or for the superuser (whom permissions do not stop) as a read-only
# mount. Fails where neither works.
read_only_folder() {
    mkdir -p "$1"
    if [ "$(id -u)" -ne 0 ]; then
        chmod 0555 "$1"
    elif mount -t tmpfs -o ro,size=64k tmpfs "$1" 2>/dev/null; then
        mounts+=("$1")
    else
        return 1
    fi
}

numeric_keys="CaptureMode/Mode CaptureMode/Scroll/Interval CaptureMode/Region/FixedStartX
CaptureMode/Region/FixedStartY CaptureMode/Region/FixedWidth CaptureMode/Region/FixedHeight
CaptureMode/Region/SampleWindowSize CaptureMode/Region/SampleScaleSize Target/TargetType
System/HotKeyModifier System/LastUpdate FileName/CaptureNameMethod FileName/CaptureFileType
Image/PNG/ColorMode Image/BMP/ColorMode Image/JPG/Quality Effect/Stroke/Width
Effect/ExtraWidth/Width General/BackgroundColor Effect/Stroke/Color"

# The range every number must be in after a save: "key min max".
ranges="CaptureMode/Mode 0 3
CaptureMode/Scroll/Interval 1 10000
CaptureMode/Region/FixedStartX -32768 32767
CaptureMode/Region/FixedStartY -32768 32767
CaptureMode/Region/FixedWidth 0 32767
CaptureMode/Region/FixedHeight 0 32767
CaptureMode/Region/SampleWindowSize 1 63
CaptureMode/Region/SampleScaleSize 1 16
Target/TargetType 0 7
System/HotKeyModifier 0 15
System/LastUpdate 0 253402300799
FileName/CaptureNameMethod 0 1
FileName/CaptureFileType 0 4
Image/PNG/ColorMode 0 1
Image/BMP/ColorMode 0 1
Image/JPG/Quality 1 100
Effect/Stroke/Width 1 10
Effect/ExtraWidth/Width 1 13
General/BackgroundColor 0 16777215
Effect/Stroke/Color 0 16777215"

# hand_edited FOLDER KEY=VALUE...: a settings file with these entries (in file
# order, a group line before each) after quiet defaults: no update check, no
# log-on entry, no tray on close.
hand_edited() {
    local folder=$1 entry key
    shift
    {
        printf '[System]\nAutoUpdate=0\nAutoRun=0\nCloseToTray=0\n'
        for entry in "$@"; do
            key=${entry%%=*}
            printf '[%s]\n%s\n' "${key%/*}" "${entry#"${key%/*}/"}"
        done
    } >"$folder/config"
}

# no_failed_check WHAT: the program's log shows no failed toolkit check.
no_failed_check() {
    ! grep -q "failed in" "$KESTRUN_LOG" || fail "$1: $(grep "failed in" "$KESTRUN_LOG" | head -3)"
}

# ends_and_saves WHAT SIGNAL [FOLDER]: sends SIGNAL, waits for a normal exit and
# checks the settings file: every key once, every number in its range, no
# temporary file beside it.
ends_and_saves() {
    local what=$1 signal=$2 folder=${3:-$folder} entries key min max value
    echo "row: $what"
    wait_until_idle || fail "$what: the program is busy or gone: $(tail -3 "$KESTRUN_LOG")"
    kill -"$signal" "$KESTRUN_PID" || fail "$what: the program ended early: $(tail -3 "$KESTRUN_LOG")"
    wait_for_exit
    [ "$KESTRUN_STATUS" -eq 0 ] || fail "$what: exit status $KESTRUN_STATUS: $(tail -5 "$KESTRUN_LOG")"
    no_failed_check "$what"
    entries=$(config_entries "$folder/config")
    for key in $numeric_keys System/HotKeyName FileName/AutoFileName; do
        [ "$(echo "$entries" | grep -c "^$key=")" -eq 1 ] || fail "$what: $key not saved once"
    done
    while read -r key min max; do
        value=$(echo "$entries" | grep "^$key=" | cut -d= -f2)
        [[ $value =~ ^-?[0-9]+$ ]] && [ "$value" -ge "$min" ] && [ "$value" -le "$max" ] ||
            fail "$what: $key=$value outside $min..$max"
    done <<<"$ranges"
    if ls -A "$folder" | grep -q '\.tmp$'; then fail "$what: temporary files left: $(ls -A "$folder")"; fi
}

# --- Every number at 0, -1, the largest int and a huge text. ---
for value in 0 -1 2147483647 99999999999999999999999999; do
    folder=$(fresh_program_folder)
    entries=()
    for key in $numeric_keys; do entries+=("$key=$value"); done
    hand_edited "$folder" "${entries[@]}"
    start_kestrun "$folder/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    ends_and_saves "numbers at $value" TERM
done

# --- The magnifier at the largest sizes: the overlay follows the pointer. ---
folder=$(fresh_program_folder)
hand_edited "$folder" CaptureMode/Mode=1 CaptureMode/Region/SampleWindowSize=2147483647 \
    CaptureMode/Region/SampleScaleSize=2147483647 CaptureMode/Region/FixedStartPoint=0
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
xdotool mousemove 300 300
xdotool key Print
wait_until overlay_shown || fail "magnifier: no overlay"
for x in 320 400 800 1200; do xdotool mousemove "$x" 500; done
xdotool mousedown 1
xdotool mousemove 600 700
stays "magnifier: the program ends or fails a check" sh -c "kill -0 $KESTRUN_PID && ! grep -q 'failed in' $KESTRUN_LOG"
xdotool mouseup 1 2>/dev/null || true
xdotool key Escape
ends_and_saves "magnifier" TERM
grep -qx "SampleWindowSize=63" "$folder/config" || fail "magnifier: sample size not held to 63"

# --- Groups and keys written twice: no check fails at start, the file comes out whole. ---
folder=$(fresh_program_folder)
printf '[System]\nAutoUpdate=0\nAutoRun=0\n[Image/JPG]\nQuality=50\n[System]\nCloseToTray=0\n' >"$folder/config"
printf '[Image/JPG]\nQuality=60\nQuality=70\n[Effect]\n[Effect]\n[Effect/Stroke]\nWidth=4\n' >>"$folder/config"
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
no_box() { ! message_box; }
stays "duplicate groups: a box at start" no_box
ends_and_saves "duplicate groups" TERM
for group in System Image/JPG Effect/Stroke; do
    [ "$(grep -cx "\[$group\]" "$folder/config")" -eq 1 ] || fail "duplicate groups: [$group] not once"
done
grep -qx "Quality=70" "$folder/config" || fail "duplicate groups: the later value is lost"

# --- A 10 MB settings file: the start says what it did not read; the end cuts it. ---
folder=$(fresh_program_folder)
hand_edited "$folder" Image/JPG/Quality=42
awk 'BEGIN { for (i = 0; i < 90000; i++) printf "[Filler%d]\nKey=%0100d\n", i, 0 }' >>"$folder/config"
start_kestrun "$folder/kestrun"
wait_until message_box || fail "10 MB settings: no note about the cut file"
ends_and_saves "10 MB settings, its note open" TERM
[ "$(stat -c %s "$folder/config")" -lt 1100000 ] || fail "10 MB settings: still $(stat -c %s "$folder/config") bytes"
grep -qx "Quality=42" "$folder/config" || fail "10 MB settings: the values read are lost"

# --- A link planted at the temporary file's name is never written through. ---
folder=$(fresh_program_folder)
hand_edited "$folder" Image/JPG/Quality=42
echo precious >"$E2E_SCRATCH/victim"
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
for n in 0 1 2; do ln -s "$E2E_SCRATCH/victim" "$folder/.config.$KESTRUN_PID-$n.tmp"; done
pid=$KESTRUN_PID
kill -TERM "$KESTRUN_PID"
wait_for_exit
[ "$(cat "$E2E_SCRATCH/victim")" = precious ] || fail "planted link: its target was overwritten"
grep -qx "Quality=42" "$folder/config" || fail "planted link: the settings were not written"
[ -L "$folder/.config.$pid-0.tmp" ] || fail "planted link: replaced"

# --- The settings file is a link (to a folder of settings the user keeps, say): it
# stays that link, and the file it names gets the settings and keeps its permissions. ---
folder=$(fresh_program_folder)
kept=$E2E_SCRATCH/kept-settings
mkdir -p "$kept"
hand_edited "$kept" Image/JPG/Quality=42
chmod 0600 "$kept/config"
ln -s ../kept-settings/config "$folder/config"
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
ends_and_saves "settings file a link" TERM
[ "$(readlink "$folder/config")" = ../kept-settings/config ] || fail "settings link: replaced"
grep -qx "Quality=42" "$kept/config" || fail "settings link: the file it names lost its settings"
[ "$(stat -c %a "$kept/config")" = 600 ] || fail "settings link: permissions now $(stat -c %a "$kept/config")"
if ls -A "$kept" | grep -q '\.tmp$'; then fail "settings link: temporary files left: $(ls -A "$kept")"; fi

# --- A read-only settings file: the program starts without a word in a box, and
# leaves the file as it is (a note on the standard error says so). ---
folder=$(fresh_program_folder)
hand_edited "$folder" Image/JPG/Quality=42 Effect/Stroke/Width=2147483647
chmod 0444 "$folder/config"
cp "$folder/config" "$E2E_SCRATCH/read-only.before"
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
stays "read-only settings: a box at start" no_box
wait_until_idle
kill -TERM "$KESTRUN_PID"
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "read-only settings: exit status $KESTRUN_STATUS: $(tail -5 "$KESTRUN_LOG")"
no_failed_check "read-only settings"
cmp -s "$folder/config" "$E2E_SCRATCH/read-only.before" || fail "read-only settings: the file was changed"
[ "$(stat -c %a "$folder/config")" = 444 ] || fail "read-only settings: permissions now $(stat -c %a "$folder/config")"
grep -q "read-only" "$KESTRUN_LOG" || fail "read-only settings: no note: $(cat "$KESTRUN_LOG")"
if ls -A "$folder" | grep -q '\.tmp$'; then fail "read-only settings: temporary files left: $(ls -A "$folder")"; fi

# --- Killed outright right after its start, then killed during a save (its
# half-written temporary file stands in): the next run clears what was left. ---
folder=$(fresh_program_folder)
hand_edited "$folder" Image/JPG/Quality=42
start_kestrun "$folder/kestrun"
kill -9 "$KESTRUN_PID"
wait_for_exit
echo "[Image/JPG]" >"$folder/.config.$KESTRUN_PID-0.tmp"
echo "[Image/JPG]" >"$folder/config.$KESTRUN_PID.tmp"
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
ends_and_saves "after kill -9" TERM
grep -qx "Quality=42" "$folder/config" || fail "after kill -9: the settings were lost"

# --- An end signal with the overlay, a message box or a dialog open. ---
# open_state STATE: brings the program into STATE, waiting until it shows.
open_state() {
    case $1 in
    overlay)
        xdotool key Print
        wait_until overlay_shown || fail "no overlay"
        ;;
    box) # a fixed region no screen has: the program says so in a box
        xdotool key Print
        wait_until message_box || fail "no message box"
        ;;
    dialog) # the Save-as dialog, over the main dialog's modal run
        xdotool key Print
        wait_for_window "Save as ..." "$KESTRUN_PID" >/dev/null
        ;;
    esac
}
for row in "overlay TERM" "box INT" "dialog HUP" "overlay HUP" "box TERM" "dialog INT"; do
    read -r state signal <<<"$row"
    folder=$(fresh_program_folder)
    case $state in
    overlay) hand_edited "$folder" CaptureMode/Mode=1 ;;
    box)
        hand_edited "$folder" CaptureMode/Mode=1 CaptureMode/Region/FixedStartPoint=1 \
            CaptureMode/Region/FixedRegion=1 CaptureMode/Region/FixedWidth=-5
        ;;
    dialog) hand_edited "$folder" CaptureMode/Mode=3 Target/TargetType=2 FileName/CaptureNameMethod=0 ;;
    esac
    start_kestrun "$folder/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    wait_until_idle
    open_state "$state"
    ends_and_saves "SIG$signal with the $state open" "$signal"
done

# --- A full capture folder, for every file type: a message, no partial files. ---
full=$E2E_SCRATCH/full
mkdir -p "$full"
if mount -t tmpfs -o size=256k tmpfs "$full" 2>/dev/null; then
    mounts+=("$full")
    dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true
    for type in 0 1 2 3 4; do
        folder=$(fresh_program_folder)
        hand_edited "$folder" CaptureMode/Mode=3 Target/TargetType=2 FileName/CaptureNameMethod=1 \
            "FileName/CaptureFolderName=$full/" FileName/CaptureFileType=$type
        start_kestrun "$folder/kestrun"
        wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
        wait_until_idle
        xdotool key Print
        wait_until message_box || fail "full folder, type $type: no message"
        [ "$(ls -A "$full")" = filler ] || fail "full folder, type $type: left $(ls -A "$full")"
        ends_and_saves "full folder, type $type" TERM
    done
else
    echo "note: no tmpfs can be mounted here; the full-folder rows did not run"
fi
# --- A capture folder that takes no files: a message, nothing written, the program
# runs on. ---
locked=$E2E_SCRATCH/locked
if read_only_folder "$locked"; then
    folder=$(fresh_program_folder)
    hand_edited "$folder" CaptureMode/Mode=3 Target/TargetType=2 FileName/CaptureNameMethod=1 \
        "FileName/CaptureFolderName=$locked/"
    start_kestrun "$folder/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    wait_until_idle
    xdotool key Print
    wait_until message_box || fail "unwritable folder: no message"
    [ "$(xdotool getwindowname "$(message_box)")" = Message ] || fail "unwritable folder: not the failure message"
    [ -z "$(ls -A "$locked")" ] || fail "unwritable folder: left $(ls -A "$locked")"
    ends_and_saves "unwritable folder, its message open" TERM
else
    echo "note: no read-only folder can be made here; the unwritable-folder row did not run"
fi

# --- Clients of the single-instance socket that stall, and clients that announce
# 2 GB: meanwhile the program takes the hot key, a second start and its end signal;
# it drops the stalled ones after a while, refuses the oversized ones at once, and
# its memory does not grow. ---
export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=$XDG_RUNTIME_DIR/kestrun-5765

# serves_meanwhile WHAT N: the hot key saves a picture (the Nth in $captures) and a
# second start hands over and ends.
serves_meanwhile() {
    local what=$1 first=$KESTRUN_PID log=$KESTRUN_LOG
    xdotool key Print
    saved_capture "$2" "$what: the hot key" >/dev/null
    start_kestrun "$folder/kestrun"
    wait_for_exit
    [ "$KESTRUN_STATUS" -eq 0 ] || fail "$what: the second start ended with status $KESTRUN_STATUS"
    if window_of "Connection Error" >/dev/null; then fail "$what: the second start got no answer"; fi
    KESTRUN_PID=$first KESTRUN_LOG=$log
}

folder=$(fresh_program_folder)
hand_edited "$folder" CaptureMode/Mode=3 Target/TargetType=2 FileName/CaptureNameMethod=1 \
    "FileName/CaptureFolderName=$captures/"
mkdir -p "$captures"
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
wait_until test -S "$socket" || fail "no single-instance socket"
python3 "$here/instance_client.py" stall "$socket" >"$E2E_SCRATCH/stall.out" 2>&1 &
E2E_PIDS+=($!)
wait_until grep -qx ready "$E2E_SCRATCH/stall.out" || fail "stalled clients: $(cat "$E2E_SCRATCH/stall.out")"
serves_meanwhile "stalled clients" 1
for kind in "silent" "half a connection request" "half an execute request"; do
    wait_until grep -qx "dropped $kind" "$E2E_SCRATCH/stall.out" ||
        fail "stalled clients: $kind never dropped: $(cat "$E2E_SCRATCH/stall.out")"
done
peak() { awk '/^VmHWM:/ { print $2 }' "/proc/$KESTRUN_PID/status"; }
before=$(peak)
python3 "$here/instance_client.py" oversized "$socket" >"$E2E_SCRATCH/oversized.out" 2>&1 &
E2E_PIDS+=($!)
wait_until grep -q "^data: " "$E2E_SCRATCH/oversized.out" ||
    fail "oversized clients: no answer: $(cat "$E2E_SCRATCH/oversized.out")"
for row in "topic: 9 closed" "data: 9 closed"; do
    grep -qx "$row" "$E2E_SCRATCH/oversized.out" ||
        fail "oversized clients: not \"$row\": $(cat "$E2E_SCRATCH/oversized.out")"
done
after=$(peak)
[ $((after - before)) -lt 65536 ] || fail "oversized clients: peak memory grew from $before kB to $after kB"
serves_meanwhile "oversized clients" 2
ends_and_saves "stalled and oversized clients" TERM

echo "PASS"
