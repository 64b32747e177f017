#!/usr/bin/env bash
# The unit tests run on the fake platform from the first moment: run from a folder
# of their own with an empty home, they leave no settings file beside the binary,
# no capture folder and no log-on entry behind. (The hook library tests load the
# library beside the binary, so they stay in the build folder.)
. "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_SCRATCH/bin"
cp "$KESTRUN_BUILD_DIR/kestrun_unit_tests" "$E2E_SCRATCH/bin/"
(cd "$E2E_SCRATCH/bin" && ./kestrun_unit_tests --gtest_brief=1 --gtest_filter=-ScrollHookLibrary.* >"$E2E_SCRATCH/unit.log" 2>&1) ||
    fail "unit tests failed: $(tail -20 "$E2E_SCRATCH/unit.log")"

left=$(find "$HOME" -mindepth 1 -not -path "$XDG_CONFIG_HOME")
[ -z "$left" ] || fail "the unit tests wrote into the home folder: $left"
[ "$(ls -A "$E2E_SCRATCH/bin")" = "kestrun_unit_tests" ] ||
    fail "the unit tests left files beside the binary: $(ls -A "$E2E_SCRATCH/bin")"
echo "PASS"
