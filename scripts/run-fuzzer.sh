#!/usr/bin/env bash
# Runs one fuzz target for a fixed time on its seed corpus (only read) and a work
# folder of the build (new inputs, and a crashing input as crash-<hash>).
# Usage: scripts/run-fuzzer.sh FUZZER SEED_FOLDER WORK_FOLDER SECONDS
# FUZZ_SECONDS in the environment overrides SECONDS (make fuzz).
set -eu
fuzzer=$1 seeds=$2 work=$3 seconds=${FUZZ_SECONDS:-$4}
mkdir -p "$work/corpus"
# A single input that runs over 10 seconds is a hang, reported like a crash.
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "$seeds"
