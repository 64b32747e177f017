#!/usr/bin/env bash
# The Debian package: built from the build folder's install rules, it holds the
# program's folder under /usr/lib/kestrun with its link in /usr/bin, a valid menu
# entry with an action per capture mode, the icon at every size, valid metainfo and
# dependencies from the shared libraries, its copyright, changelog and manual page;
# lintian finds nothing to say; unpacked, that layout runs.
. "$(dirname "$0")/lib.sh"

out="$E2E_SCRATCH/package"
cpack --config "$KESTRUN_BUILD_DIR/CPackConfig.cmake" -B "$out" >"$E2E_SCRATCH/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$E2E_SCRATCH/cpack.log")"
deb=$(ls "$out"/kestrun_*.deb) || fail "no package in $out"
[ "$(dpkg-deb -f "$deb" Package)" = kestrun ] || fail "wrong package name"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libwxgtk3.2 libgtk-3 libx11 libxtst libcurl libdeflate libnettle; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

listing=$(dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); print $1, $6, $7, $8 }' | sed 's| *$||')
expected=(
    "-rwxr-xr-x /usr/lib/kestrun/kestrun"
    "-rw-r--r-- /usr/lib/kestrun/Kestrun.xrs"
    "-rw-r--r-- /usr/lib/kestrun/CapMSG.so"
    "lrwxrwxrwx /usr/bin/kestrun -> ../lib/kestrun/kestrun"
    "-rw-r--r-- /usr/share/applications/com.morvane.Kestrun.desktop"
    "-rw-r--r-- /usr/share/metainfo/com.morvane.Kestrun.metainfo.xml"
    "-rw-r--r-- /usr/share/icons/hicolor/scalable/apps/com.morvane.Kestrun.svg"
    "-rw-r--r-- /usr/share/man/man1/kestrun.1.gz"
    "-rw-r--r-- /usr/share/doc/kestrun/copyright"
    "-rw-r--r-- /usr/share/doc/kestrun/changelog.gz"
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("-rw-r--r-- /usr/share/icons/hicolor/${size}x${size}/apps/com.morvane.Kestrun.png")
done
for po in "$KESTRUN_SOURCE_DIR"/po/*.po; do
    expected+=("-rw-r--r-- /usr/share/locale/$(basename "$po" .po)/LC_MESSAGES/kestrun.mo")
done
# The toolkit's own texts in the user's language.
grep -q wx3.2-i18n <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks wx3.2-i18n"
# Exactly these: nothing missing, and nothing of the build or the tests rides along.
diff <(printf '%s\n' "${expected[@]}" | sort) <(grep -v '^d' <<<"$listing" | sort) >&2 ||
    fail "package contents differ (< expected, > packaged)"

# lintian at its default level: no error, warning or note (informational tags and
# overrides count too).
status=0
lintian --display-info --fail-on error,warning,info "$deb" >"$E2E_SCRATCH/lintian.log" 2>&1 ||
    status=$?
# Its caution against running as root (as CI does) is no finding about the package.
result=$(grep -v '^running with root privileges is not recommended!$' "$E2E_SCRATCH/lintian.log" ||
    true)
[ $status -eq 0 ] && [ -z "$result" ] || fail "lintian (status $status): $result"
[ -z "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|postrm')" ] ||
    fail "maintainer scripts in a package without public libraries"

root="$E2E_SCRATCH/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
for size in 16 48 256; do
    [ "$("$KESTRUN_BUILD_DIR/fixtures/png_colours" \
        "$share/icons/hicolor/${size}x${size}/apps/com.morvane.Kestrun.png" 0 0 1 1 | head -1)" = \
        "${size}x${size}" ] || fail "the ${size}x${size} icon has another size"
done
desktop="$share/applications/com.morvane.Kestrun.desktop"
result=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$result" ] ||
    fail "desktop-file-validate: $result"
result=$(appstreamcli validate --no-net "$share/metainfo/com.morvane.Kestrun.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $result"

# Each mode's action runs the program with an option the program takes ("--help"
# after it answers only when everything before it was understood).
for mode in window region scrolling fullscreen; do
    grep -qx "Exec=kestrun --capture=$mode" "$desktop" || fail "no action for $mode"
    "$root/usr/bin/kestrun" "--capture=$mode" --help >/dev/null ||
        fail "the installed program refuses --capture=$mode"
done
version=$("$root/usr/bin/kestrun" --version | awk '{ print $NF }')
grep -q "^Version: $version$" <(dpkg-deb -f "$deb") || fail "package and program versions differ"
zcat "$root/usr/share/doc/kestrun/changelog.gz" | head -1 | grep -q "^kestrun ($version) " ||
    fail "the changelog's last entry is not version $version"

# The manual page renders without a complaint and tells every option the program's
# --help tells.
page=$(MANWIDTH=200 man --warnings -l "$root/usr/share/man/man1/kestrun.1.gz" 2>"$E2E_SCRATCH/man.err") ||
    fail "man -l failed: $(cat "$E2E_SCRATCH/man.err")"
[ ! -s "$E2E_SCRATCH/man.err" ] || fail "man -l: $(cat "$E2E_SCRATCH/man.err")"
options=$("$root/usr/bin/kestrun" --help | grep -oE '(^| )(--?[a-z][a-z-]*|/h)' | sort -u)
[ -n "$options" ] || fail "no options in --help"
for option in $options; do
    grep -qF -- "$option" <<<"$page" || fail "the manual page lacks $option"
done

# The unpacked layout runs through its link: archive found, settings kept beside
# the real executable.
start_kestrun "$root/usr/bin/kestrun"
window=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
# Docks tie the window to its menu entry through the class.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
grep -qx "StartupWMClass=$class" "$desktop" || fail "StartupWMClass differs from the class $class"
end_modal_run
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
[ -f "$root/usr/lib/kestrun/config" ] || fail "settings not saved beside the real executable"
echo "PASS"
