#!/usr/bin/env bash
# `cmake --install` puts the program and its archive in one folder with a link on
# the search path; started through the link, it finds its archive and keeps its
# settings beside the real executable.
. "$(dirname "$0")/lib.sh"

prefix="$E2E_SCRATCH/prefix"
cmake --install "$KESTRUN_BUILD_DIR" --prefix "$prefix" >/dev/null || fail "install failed"
[ -x "$prefix/lib/kestrun/kestrun" ] || fail "no lib/kestrun/kestrun"
[ -f "$prefix/lib/kestrun/Kestrun.xrs" ] || fail "no lib/kestrun/Kestrun.xrs"
# Beside the executable under every prefix, where the scrolling capture loads it.
[ -f "$prefix/lib/kestrun/CapMSG.so" ] || fail "no lib/kestrun/CapMSG.so"
[ -L "$prefix/bin/kestrun" ] || fail "bin/kestrun is not a link"
[ "$(readlink -f "$prefix/bin/kestrun")" = "$(readlink -f "$prefix/lib/kestrun/kestrun")" ] ||
    fail "bin/kestrun does not lead to lib/kestrun/kestrun"

start_kestrun "$prefix/bin/kestrun"
end_modal_run
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
[ -f "$prefix/lib/kestrun/config" ] || fail "settings not saved beside the real executable"
[ ! -e "$prefix/bin/config" ] || fail "settings saved beside the link"
grep -q "^Exec=$prefix/lib/kestrun/kestrun /h$" "$XDG_CONFIG_HOME/autostart/Kestrun.desktop" ||
    fail "log-on entry does not name the real executable"

# The catalogues under share/locale, found from there: in German, Alt+O (Optionen)
# opens "Einstellungen". A German session: as for every gettext program, LANGUAGE alone
# is not heeded where the locale is C (the test's own may be unset).
[ -f "$prefix/share/locale/de/LC_MESSAGES/kestrun.mo" ] || fail "no share/locale/de catalogue"
LANG=de_DE.UTF-8 LANGUAGE=de start_kestrun "$prefix/bin/kestrun"
id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
press_keys_in "$id" alt+o
settings=$(wait_for_window Einstellungen "$KESTRUN_PID")
press_keys_in "$settings" Escape
kill -TERM "$KESTRUN_PID"
wait_for_exit
echo "PASS"
