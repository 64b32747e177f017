#!/usr/bin/env bash
# A first start in a fresh folder, ended by the user, leaves the settings file
# with every key at its default, the default capture folder and the log-on entry.
. "$(dirname "$0")/lib.sh"

folder=$(fresh_program_folder)
start_kestrun "$folder/kestrun"
end_modal_run
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"

[ -f "$folder/config" ] || fail "no config beside the executable"
expected="CaptureMode/Mode=0
CaptureMode/Scroll/Interval=500
CaptureMode/Scroll/FromTop=1
CaptureMode/Region/FixedStartPoint=0
CaptureMode/Region/FixedStartX=0
CaptureMode/Region/FixedStartY=0
CaptureMode/Region/FixedRegion=0
CaptureMode/Region/FixedWidth=400
CaptureMode/Region/FixedHeight=400
CaptureMode/Region/SampleWindowSize=11
CaptureMode/Region/SampleScaleSize=5
CaptureMode/FullScreen/Monitor=0
Target/TargetType=5
Target/Program=
System/HotKeyModifier=0
System/HotKeyName=Print Screen
System/AutoRun=1
System/AutoUpdate=1
System/LastUpdate=0
System/CloseToTray=1
System/DesktopShortcut=0
General/IncludeCursor=0
General/BackgroundColor=16777215
General/Delay=0
General/Notify=1
FileName/CaptureNameMethod=1
FileName/AutoSubFolderName=YM
FileName/AutoFileName=Capture Y-M-D h.m.s
FileName/CaptureFolderName=$HOME/Documents/Morvane Capture/
FileName/CaptureFileType=0
FileName/CreateSubFolder=0
FileName/LastSaveFolder=
Image/PNG/ColorMode=0
Image/BMP/ColorMode=0
Image/JPG/Quality=75
Effect/Stroke/Apply=0
Effect/Stroke/Width=1
Effect/Stroke/Color=0
Effect/ExtraWidth/Apply=0
Effect/ExtraWidth/Width=3
Editor/EditBeforeSending=0"
actual=$(config_entries "$folder/config")
[ "$(echo "$actual" | wc -l)" -eq 41 ] || fail "config holds $(echo "$actual" | wc -l) keys"
diff <(echo "$expected" | sort) <(echo "$actual" | sort) || fail "config differs from the defaults"

[ -d "$HOME/Documents/Morvane Capture" ] || fail "default capture folder not created"
entry="$XDG_CONFIG_HOME/autostart/Kestrun.desktop"
grep -qx "Exec=$folder/kestrun /h" "$entry" || fail "log-on entry: $(cat "$entry" 2>&1)"
echo "PASS"
