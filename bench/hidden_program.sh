# Shared by the bench scripts that drive the real program (source it after setting
# `build`): a scratch folder, the program started hidden in the tray, and everything
# started here stopped on exit.
scratch=$(mktemp -d /tmp/kestrun-bench.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Starts a copy of the program with the settings on standard input, plus the system
# settings every run shares, hidden in the tray from the start: only the capture itself
# is timed, not the main dialog leaving the screen. Returns once it has started and
# placed its tray icon.
start_hidden() {
    cp "$build/kestrun" "$build/Kestrun.xrs" "$scratch/"
    {
        cat
        printf '[System]\nAutoUpdate=0\nAutoRun=0\nCloseToTray=1\n'
    } >"$scratch/config"
    "$scratch/kestrun" /h >"$scratch/log" 2>&1 &
    pids+=($!)
    local kestrun=$!
    for _ in $(seq 300); do
        xdotool search --pid "$kestrun" --name "^Morvane Screen Capture\$" >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 2  # start-up done, the tray icon placed
}
