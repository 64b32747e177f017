#!/usr/bin/env bash
# A fatal signal offers the crash report; accepted, it is uploaded as the form
# field "uploadedfile" to fatal.php, and the server's reply decides what is logged.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
folder=$(fresh_program_folder)
here=$(cd "$(dirname "$0")" && pwd)

# crash_with_reply REPLY: runs the program against a receiver answering REPLY,
# crashes it, accepts the report and closes the messages; RECORD holds what the
# receiver got.
crash_with_reply() {
    local reply=$1 port_file="$E2E_SCRATCH/port" id
    RECORD="$E2E_SCRATCH/record.$RANDOM"
    rm -f "$port_file"
    python3 "$here/upload_server.py" "$port_file" "$RECORD" "$reply" &
    E2E_PIDS+=("$!")
    wait_until test -s "$port_file" || fail "the upload receiver did not start"
    KESTRUN_SITE_URL="http://127.0.0.1:$(cat "$port_file")/base" start_kestrun "$folder/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null

    # The report runs inside the signal handler; a signal sent from outside must
    # find the program idle (a real fault strikes in the program's own code, not
    # half-way through a call into the X library). It goes to the user-interface
    # thread, as that thread's own fault would: sent to the process, the kernel may
    # hand it to any other thread, where a fault ends the program without an offer.
    wait_until_idle
    python3 -c 'import ctypes, sys; pid = int(sys.argv[1]); sys.exit(ctypes.CDLL(None, use_errno=True).tgkill(pid, pid, 11) != 0)' "$KESTRUN_PID" ||
        fail "the fault signal could not be sent"
    wait_until xdotool search --all --onlyvisible --pid "$KESTRUN_PID" --name '^Debug report' ||
        fail "no crash report offered: $(cat "$KESTRUN_LOG")"
    id=$(xdotool search --all --onlyvisible --pid "$KESTRUN_PID" --name '^Debug report' | head -1)
    press_keys_in "$id" Return
    # The log's message boxes follow; close each until the program has ended.
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while kill -0 "$KESTRUN_PID" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the crashed program did not end: $(cat "$KESTRUN_LOG")"
        for id in $(xdotool search --all --onlyvisible --pid "$KESTRUN_PID" --name . 2>/dev/null); do
            xdotool windowactivate --sync "$id" key Return 2>/dev/null || true
        done
        sleep 0.3
    done
    wait_for_exit
}

# A reply of two lines: logged after "Server replied:", and the upload succeeded.
crash_with_reply $'OK\n42\n'
[ -s "$RECORD" ] || fail "nothing was uploaded: $(cat "$KESTRUN_LOG")"
python3 - "$RECORD" <<'PY' || fail "unexpected upload: $(cat "$RECORD")"
import json, sys
posts = [json.loads(line) for line in open(sys.argv[1])]
assert len(posts) == 1, posts
post = posts[0]
assert post["path"] == "/base/fatal.php", post
assert [f["name"] for f in post["fields"]] == ["uploadedfile"], post
assert post["fields"][0]["size"] > 0 and post["fields"][0]["magic"] == "PK", post
PY
grep -q "Server replied:" "$KESTRUN_LOG" || fail "no server reply logged: $(cat "$KESTRUN_LOG")"
grep -q "^	OK$" "$KESTRUN_LOG" && grep -q "^	42$" "$KESTRUN_LOG" ||
    fail "the reply lines were not logged: $(cat "$KESTRUN_LOG")"
grep -q "Report successfully uploaded." "$KESTRUN_LOG" ||
    fail "no success logged: $(cat "$KESTRUN_LOG")"

# An empty reply: an error, and no success.
crash_with_reply ""
[ -s "$RECORD" ] || fail "nothing was uploaded: $(cat "$KESTRUN_LOG")"
grep -q "Didn't receive the expected server reply." "$KESTRUN_LOG" ||
    fail "no error for an empty reply: $(cat "$KESTRUN_LOG")"
grep -q "Report successfully uploaded." "$KESTRUN_LOG" && fail "an empty reply counted as success"
echo "crash report: ok"
