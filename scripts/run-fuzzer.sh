#!/usr/bin/env bash
# Runs one fuzz target for a fixed time on its seed corpus (only read) and a work
# folder of the build (new inputs, and a crashing input as crash-<hash>).
# Usage: scripts/run-fuzzer.sh FUZZER SEED_FOLDER WORK_FOLDER SECONDS
# FUZZ_SECONDS in the environment overrides SECONDS (make fuzz).
set -eu
fuzzer=$1 seeds=$2 work=$3 seconds=${FUZZ_SECONDS:-$4}
mkdir -p "$work/corpus"
# A quarantine of freed memory of 16 MB instead of 256: with the default, a target
# that allocates much in each run (the settings file's round trip) touches fresh pages
# at every allocation and runs at a third of the speed. A use after free is still
# caught while the memory is among the last 16 MB freed.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
# A single input that runs over 10 seconds is a hang, reported like a crash.
command=("$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1
  -artifact_prefix="$work/" "$work/corpus" "$seeds")
status=0
"${command[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "run-fuzzer: FAILED (status $status): ${command[*]}" >&2
  for input in "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-*; do
    [ -e "$input" ] && echo "run-fuzzer: the input is kept; run it again alone with: $fuzzer $input" >&2
  done
fi
exit "$status"
