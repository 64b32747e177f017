#!/usr/bin/env bash
# The notice after a capture, through a real notification daemon (dunst) on a private
# bus: read back from a bus monitor and the daemon, its actions invoked through the
# daemon's own interface (Open as the default action, Show in folder and Copy path from
# its menu), "Show in folder" answered by a file-manager stand-in on the bus and, with
# none there, by the opener with the folder; Edit opens the editor on the capture and
# its Send delivers the edited picture as a new capture; without the daemon captures
# go on as before, silently.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fixtures=$KESTRUN_BUILD_DIR/fixtures
command -v dunst >/dev/null || fail "dunst is not installed (scripts/install-deps.sh)"

# The private bus, and the tools that stand in for the desktop's: the opener logs
# what it is asked to open; the daemon's menu picks the item named in $scratch/pick.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_SCRATCH/bus" \
    --print-address=1 >"$E2E_SCRATCH/bus-address" &
E2E_PIDS+=($!)
wait_until test -s "$E2E_SCRATCH/bus-address" || fail "no private bus"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_SCRATCH/bus-address")
export DBUS_SESSION_BUS_ADDRESS
mkdir -p "$E2E_SCRATCH/bin"
opened=$E2E_SCRATCH/opened
cat >"$E2E_SCRATCH/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>'$opened'
SCRIPT
cat >"$E2E_SCRATCH/bin/pick" <<SCRIPT
#!/bin/sh
grep -m1 "^#\$(cat '$E2E_SCRATCH/pick') "
SCRIPT
chmod +x "$E2E_SCRATCH/bin/xdg-open" "$E2E_SCRATCH/bin/pick"
export PATH="$E2E_SCRATCH/bin:$PATH"
cat >"$E2E_SCRATCH/dunstrc" <<CONFIG
[global]
    dmenu = $E2E_SCRATCH/bin/pick
    timeout = 0
CONFIG

owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}
not_owned() { ! owned "$1"; }
start_daemon() {
    dunst -config "$E2E_SCRATCH/dunstrc" >"$E2E_SCRATCH/dunst.log" 2>&1 &
    DUNST=$!
    E2E_PIDS+=($DUNST)
    wait_until owned org.freedesktop.Notifications || fail "dunst did not take the bus name"
}
start_daemon
"$fixtures/file_manager_standin" "$E2E_SCRATCH/shown" >"$E2E_SCRATCH/standin.out" &
STANDIN=$!
E2E_PIDS+=($STANDIN)
wait_until grep -q ready "$E2E_SCRATCH/standin.out" || fail "the file manager stand-in did not start"
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
    >"$E2E_SCRATCH/monitor.log" 2>&1 &
E2E_PIDS+=($!)
sleep 0.5

folder=$(fresh_program_folder)
capture_config "$folder" 3
start_kestrun "$folder/kestrun" /h
wait_until tray_icon "$KESTRUN_PID" || fail "the program shows no tray icon"
n=0
# capture: a full-screen capture through the running program; FILE is its picture.
capture() {
    dunstctl close-all 2>/dev/null || true  # the menu then offers this capture's actions alone
    n=$((n + 1))
    "$folder/kestrun" --capture=fullscreen || fail "capture $n was refused"
    file=$(saved_capture "$n" "capture $n")
}
notices() { grep -c 'string "Screen captured"' "$E2E_SCRATCH/monitor.log" || true; }
displayed() { [ "$(dunstctl count displayed)" -ge 1 ]; }
invoke_from_menu() {
    echo "$1" >"$E2E_SCRATCH/pick"
    dunstctl context
}

# 1. The notice as sent: title, the file's name, the thumbnail (the 1600x1200 screen
#    at 256x192), the actions; the daemon shows it. Open is its default action.
capture
wait_until test "$(notices)" -eq 1 || fail "no notice on the bus: $(cat "$E2E_SCRATCH/monitor.log")"
log=$(cat "$E2E_SCRATCH/monitor.log")
name=$(basename "$file")
grep -qF "string \"$name\"" <<<"$log" || fail "the notice does not name $name"
for word in '"image-data"' '"default"' '"open"' '"Open"' '"show-in-folder"' '"Show in folder"' \
    '"copy-path"' '"Copy path"' '"edit"' '"Edit"'; do
    grep -qF "string $word" <<<"$log" || fail "the notice lacks $word"
done
grep -A7 'string "image-data"' <<<"$log" | tr -s ' \n' ' ' | grep -q 'int32 256 int32 192 int32 768 boolean false int32 8 int32 3' ||
    fail "the thumbnail is not 256x192: $(grep -A7 'string "image-data"' <<<"$log")"
wait_until displayed || fail "dunst shows no notice"
dunstctl action 0
wait_until grep -qxF "$file" "$opened" || fail "Open did not open $file: $(cat "$opened" 2>&1)"

# 2. Show in folder, from the daemon's menu: the file manager gets the file's address.
capture
wait_until test "$(notices)" -eq 2 || fail "no second notice"
wait_until displayed || fail "dunst shows no second notice"
invoke_from_menu "Show in folder"
uri="file://$(sed 's/ /%20/g' <<<"$file")"
wait_until grep -qxF "$uri" "$E2E_SCRATCH/shown" ||
    fail "the file manager was not asked for $uri: $(cat "$E2E_SCRATCH/shown" 2>&1)"

# 3. With no file manager on the bus: the folder through the opener.
kill "$STANDIN"
wait_until not_owned org.freedesktop.FileManager1 || fail "the stand-in kept its bus name"
capture
wait_until test "$(notices)" -eq 3 || fail "no third notice"
wait_until displayed || fail "dunst shows no third notice"
invoke_from_menu "Show in folder"
wait_until grep -qxF "$(dirname "$file")" "$opened" ||
    fail "the folder was not opened: $(cat "$opened")"

# 4. Copy path: the file's path on the clipboard, as text.
capture
wait_until test "$(notices)" -eq 4 || fail "no fourth notice"
wait_until displayed || fail "dunst shows no fourth notice"
invoke_from_menu "Copy path"
clipboard_path() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$file" ]; }
wait_until clipboard_path || fail "the clipboard holds no path"

# 5. Edit, from the daemon's menu: the editor shows this capture; a black box drawn in
#    it and Send give a second file, under a notice of its own: the capture, pixel for
#    pixel, but for the box, which is black to its edges. The first file stays as it was.
start_pattern e2e_notice 500 400 600 400
capture
first=$file
first_sum=$(md5sum <"$first")
wait_until test "$(notices)" -eq 5 || fail "no fifth notice"
wait_until displayed || fail "dunst shows no fifth notice"
invoke_from_menu "Edit"
editor=$(wait_for_window "Edit capture" "$KESTRUN_PID")
wait_until active_or_asked "$editor" || fail "the editor did not take the keyboard"
client_rect "$editor"
xdotool key b
mx=$((CX + CW / 2)) my=$((CY + CH / 2))
drag $((mx - 40)) $((my - 25)) $((mx + 40)) $((my + 25))
sleep 0.3
xdotool key Return
n=$((n + 1))
edited=$(saved_capture "$n" "Send from the editor")
[ "$edited" != "$first" ] || fail "Send replaced the first file"
[ "$(md5sum <"$first")" = "$first_sum" ] || fail "the first file changed"
read -r size _ changed _ bx by bw bh <<<"$("$fixtures/png_compare" changed "$edited" "$first")"
[ "$size" = 1600x1200 ] || fail "the edited picture is $size"
[ "$changed" -gt 1000 ] && [ "$changed" -eq $((bw * bh)) ] ||
    fail "not one box changed: $changed pixels in ${bw}x$bh at $bx,$by"
[ "$("$fixtures/png_colours" "$edited" "$bx" "$by" "$bw" "$bh" | tail -n +2)" = "#000000" ] ||
    fail "the box is not all black"
wait_until test "$(notices)" -eq 6 || fail "no notice for the edited capture"
grep -qF "string \"$(basename "$edited")\"" "$E2E_SCRATCH/monitor.log" ||
    fail "the notice does not name $(basename "$edited")"
wait_until sh -c "! xdotool search --all --pid $KESTRUN_PID --name '^Edit capture\$' --onlyvisible" ||
    fail "the editor stayed open after Send"

# 6. Without the daemon: the captures go on, nothing is said and nothing waits.
kill "$DUNST"
wait_until not_owned org.freedesktop.Notifications || fail "dunst kept its bus name"
capture
capture
[ -z "$(window_of Error "$KESTRUN_PID" 2>/dev/null)" ] || fail "a message box showed"
end_modal_run
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
echo "PASS"
