#!/usr/bin/env bash
# Runs one test of the sanitized build (KESTRUN_SANITIZE): the sanitizers halt at their
# first report and write it to a folder of this run, so a report from any program the
# test starts is seen too, even where the test keeps that program's output to itself.
# Any report fails the test and is printed after its output, with the command it ran.
# Usage: scripts/sanitized-test.sh COMMAND [ARGUMENT...]
set -u
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
reports=$(mktemp -d "${TMPDIR:-/tmp}/kestrun-sanitizer.XXXXXX")
# Tests that run the program as another user (the Wayland session) report here too.
chmod 1777 "$reports"

symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
common="halt_on_error=1:print_summary=1:log_path=$reports/report"
[ -n "$symbolizer" ] && common="$common:external_symbolizer_path=$symbolizer"
# The program checks for allocations that fail (a picture too large for memory): the
# sanitizer's allocator fails them as the system's does instead of halting.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:check_initialization_order=1"\
":strict_init_order=1:$common"
export UBSAN_OPTIONS="print_stacktrace=1:$common"
export LSAN_OPTIONS="suppressions=$source_dir/tests/sanitizers/leaks.supp:print_suppressions=0"

"$@"
status=$?

found=0
for report in "$reports"/report.*; do
  [ -e "$report" ] || continue
  # Not a fault: glibc's %I flag (the locale's own digits, which GTK asks for under an
  # Arabic locale) is unknown to the printf interceptor, which says so and skips its check.
  grep -qv 'WARNING: unexpected format specifier in printf interceptor' "$report" || continue
  found=1
  pid=${report##*.}
  echo "==== SANITIZER REPORT (process $pid) while running: $*" >&2
  cat "$report" >&2
  echo "==== end of the report of process $pid" >&2
done
rm -rf "$reports"
if [ "$found" -eq 1 ]; then
  echo "sanitized-test: FAILED by the sanitizer report(s) above (the test itself exited" \
    "with status $status): $*" >&2
  [ "$status" -eq 0 ] && status=1
fi
exit "$status"
