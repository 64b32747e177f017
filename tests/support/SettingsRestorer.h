// Puts every value of the settings record back as it was: a test changes whatever
// settings it needs, and the next test starts from the same record.
#pragma once

#include "app/CaptureSettings.h"

namespace testsupport {

// The record's plain values (not its store, paths or the update thread's time).
// clang-format off
#define KESTRUN_SETTINGS_VALUES(F)                                                          \
    F(mode) F(targetType) F(scrollInterval) F(scrollFromTop)                                \
    F(regionFixedStartPoint) F(regionFixedStartX) F(regionFixedStartY)                      \
    F(regionFixedRegion) F(regionFixedWidth) F(regionFixedHeight)                           \
    F(sampleWindowSize) F(sampleScaleSize) F(targetProgram) F(hotKeyName)                   \
    F(hotKeyModifier) F(includeCursor) F(backgroundColor) F(captureNameMethod)              \
    F(captureFileType) F(captureFolderName) F(createSubFolder) F(pngColorMode)              \
    F(bmpColorMode) F(jpgQuality) F(autoRun) F(autoUpdate) F(closeToTray)                   \
    F(extraWidthApply) F(extraWidth) F(strokeApply) F(strokeColor) F(strokeWidth)           \
    F(autoSubFolderName) F(autoFileName)
// clang-format on

class SettingsRestorer {
public:
    SettingsRestorer() {
        const CaptureSettings& s = Settings();
#define KESTRUN_TAKE(name) saved.name = s.name;
        KESTRUN_SETTINGS_VALUES(KESTRUN_TAKE)
#undef KESTRUN_TAKE
    }
    ~SettingsRestorer() {
        CaptureSettings& s = Settings();
#define KESTRUN_PUT_BACK(name) s.name = saved.name;
        KESTRUN_SETTINGS_VALUES(KESTRUN_PUT_BACK)
#undef KESTRUN_PUT_BACK
    }
    SettingsRestorer(const SettingsRestorer&) = delete;
    SettingsRestorer& operator=(const SettingsRestorer&) = delete;

private:
    struct {
#define KESTRUN_FIELD(name) decltype(CaptureSettings::name) name;
        KESTRUN_SETTINGS_VALUES(KESTRUN_FIELD)
#undef KESTRUN_FIELD
    } saved;
};

#undef KESTRUN_SETTINGS_VALUES

}  // namespace testsupport
