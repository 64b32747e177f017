#!/usr/bin/env bash
# Without a usable resource archive the program logs why, tells the user in a
# message box, and exits with a failure status instead of crashing.
. "$(dirname "$0")/lib.sh"

for damage in missing corrupt truncated; do
    folder=$(fresh_program_folder)
    case $damage in
    missing) rm "$folder/Kestrun.xrs" ;;
    corrupt) head -c 4096 /dev/urandom >"$folder/Kestrun.xrs" ;;
    truncated) truncate -s 300 "$folder/Kestrun.xrs" ;;
    esac
    start_kestrun "$folder/kestrun"
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")  # the message box
    press_keys_in "$id" Return
    wait_for_exit
    [ "$KESTRUN_STATUS" -ne 0 ] || fail "$damage archive: exit status 0"
    grep -q "Missing wxXmlResource::Get()->Load() in OnInit()?" "$KESTRUN_LOG" ||
        fail "$damage archive: nothing logged: $(cat "$KESTRUN_LOG")"
done
echo "PASS"
