// The settings record: defaults and the one instance.
#include "app/CaptureSettings.h"

#include <wx/fileconf.h>

#include "platform/Platform.h"

// Each field gets its default in declaration order; targetType starts as Clipboard | Program, that
// is 1 | 4 = 5, so captures go to the clipboard and a program but not to a file.
CaptureSettings::CaptureSettings()
    : mode(Window),
      targetType(Clipboard | Program),
      scrollInterval(500),
      scrollFromTop(true),
      regionFixedStartPoint(false),
      regionFixedStartX(0),
      regionFixedStartY(0),
      regionFixedRegion(false),
      regionFixedWidth(400),
      regionFixedHeight(400),
      sampleWindowSize(11),
      sampleScaleSize(5),
      hotKeyName("Print Screen"),
      hotKeyModifier(0),
      includeCursor(false),
      backgroundColor(255, 255, 255),
      captureNameMethod(Auto),
      captureFileType(Png),
      createSubFolder(false),
      pngColorMode(0),
      bmpColorMode(0),
      jpgQuality(75),
      autoRun(true),
      autoUpdate(true),
      lastUpdate(0),
      closeToTray(true),
      extraWidthApply(false),
      extraWidth(3),
      strokeApply(false),
      strokeColor(0, 0, 0),
      strokeWidth(1),
      autoSubFolderName("YM"),
      autoFileName("Capture Y-M-D h.m.s") {
    // Assigned in the body from platform::Get(), so whichever platform is installed before
    // construction decides the folder.
    programFolder = platform::Get().ExecutableFolder();
}

CaptureSettings::~CaptureSettings() = default;

// Sets or clears one bit and keeps the others: with targetType 5, SetTarget(File, true) gives 7,
// then SetTarget(Clipboard, false) gives 6.
void CaptureSettings::SetTarget(CaptureTarget target, bool on) {
    if (on)
        targetType |= target;
    else
        targetType &= ~target;
}

CaptureSettings& Settings() {
    // A function-local static: built on the first call only, with thread-safe initialisation, and
    // destroyed at program exit.
    static CaptureSettings settings;
    return settings;
}
