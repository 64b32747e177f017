#!/usr/bin/env bash
# A second start hands over to the first instance and ends; a first instance that
# does not answer, or one that was killed, does not keep a new start from running.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
lock="$XDG_RUNTIME_DIR/7A265A45-5E8D-4d4f-B4DC-3A9F6BA7F363"
socket="$XDG_RUNTIME_DIR/kestrun-5765"
folder=$(fresh_program_folder)

# 1. A second start hands over to the first instance and ends without a window
#    of its own.
start_kestrun "$folder/kestrun"
first=$KESTRUN_PID
wait_until test -S "$socket" || fail "the first instance registered no service"
wait_for_window "$MAIN_TITLE" "$first" >/dev/null
start_kestrun "$folder/kestrun"
second=$KESTRUN_PID
wait_for_exit "$second"
[ "$KESTRUN_STATUS" -eq 0 ] || fail "the second start ended with status $KESTRUN_STATUS"
window_of "Connection Error" >/dev/null && fail "the hand-over reported a failure"

# 2. A first instance that does not answer: the second says so after a short
#    time-out and then runs as a full instance.
kill -STOP "$first"
start_kestrun "$folder/kestrun"
second=$KESTRUN_PID
box=$(wait_for_window "Connection Error" "$second")
press_keys_in "$box" Return
# The stopped first instance still holds the print-screen key, so the second
# says it could not take it, and runs on.
wait_until message_box "$second" || fail "no message about the hot key the first instance holds"
press_keys_in "$(message_box "$second")" Return
wait_for_window "$MAIN_TITLE" "$second" >/dev/null
kill -CONT "$first"

# 3. Instances killed on the spot leave their lock and socket behind; a leftover
#    lock naming a live process that is not ours does not block either.
kill -9 "$first" "$second"
wait_for_exit "$first"
wait_for_exit "$second"
[ -e "$lock" ] || fail "no leftover lock to test with"
sleep 300 &
other=$!
E2E_PIDS+=("$other")
printf '%d\0' "$other" >"$lock"
start_kestrun "$folder/kestrun"
third=$KESTRUN_PID
wait_for_window "$MAIN_TITLE" "$third" >/dev/null
window_of "Connection Error" >/dev/null && fail "a leftover lock blocked the start"

# The new instance serves the hand-over again.
start_kestrun "$folder/kestrun"
wait_for_exit "$KESTRUN_PID"
window_of "Connection Error" >/dev/null && fail "the restarted instance did not answer"
kill -0 "$third" || fail "the restarted instance ended"
echo "single instance: ok"
