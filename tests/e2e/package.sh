#!/usr/bin/env bash
# The Debian package: built from the build folder's install rules, it holds the
# program's folder under /usr/lib/kestrun with its link in /usr/bin, a valid menu
# entry with an action per capture mode, the icon at every size, valid metainfo and
# dependencies from the shared libraries; unpacked, that layout runs.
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
grep -q "^Version: $("$root/usr/bin/kestrun" --version | awk '{ print $NF }')$" \
    <(dpkg-deb -f "$deb") || fail "package and program versions differ"

# The unpacked layout runs through its link: archive found, settings kept beside
# the real executable.
start_kestrun "$root/usr/bin/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
end_modal_run
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
[ -f "$root/usr/lib/kestrun/config" ] || fail "settings not saved beside the real executable"
echo "PASS"
