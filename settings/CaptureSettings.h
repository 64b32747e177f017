// The one process-wide settings record and its enumerations.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <atomic>
#include <memory>

#include "platform/HotKeyModifier.h"

class wxFileConfig;

// Scoped by name (the values stay ints, as stored) so that no value clashes with the
// window system's own names, such as X11's Window and Region types.
namespace CaptureMode {
enum Value : int { Window = 0, Region = 1, Scrolling = 2, FullScreen = 3 };
}
namespace CaptureTarget {
enum Value : int { Clipboard = 1, File = 2, Program = 4 };
}
namespace CaptureFileType {
enum Value : int { Png = 0, Jpg = 1, Bmp = 2, Tif = 3, Xpm = 4 };
}
namespace CaptureNameMethod {
enum Value : int { AskFor = 0, Auto = 1 };
}
// What a full-screen capture takes: the whole desk or the monitor under the pointer.
// The answer to the offer to bind the capture command in the desktop's own keyboard
// shortcuts, made once when another program holds the hot key.
namespace DesktopShortcut {
enum Value : int { NotAsked = 0, Bound = 1, DoNotAsk = 2 };
}

namespace FullScreenMonitor {
enum Value : int { All = 0, UnderPointer = 1 };
}

// The ranges a value read from the store is held to (it is moved to the nearer end):
// what the dialogs offer, or wider, and never so wide that sizes built from them
// overflow. Keys with a load rule of their own keep it.
namespace SettingLimits {
constexpr int MaxScrollInterval = 10000;  // ms; any window redraws within a few hundred
// X11 coordinates are 16-bit: no screen reaches beyond these.
constexpr int MinCoordinate = -32768;
constexpr int MaxCoordinate = 32767;
constexpr int MaxFixedSize = 32767;
constexpr int MaxSampleWindowSize = 63;              // the main dialog offers 5 to 21
constexpr int MaxSampleScaleSize = 16;               // and 2 to 10
constexpr int MaxStrokeWidth = 10;                   // the main dialog's choices: 1 to 10
constexpr int MaxExtraWidth = 13;                    // and 1 to 13
constexpr long long MaxLastUpdate = 253402300799LL;  // the end of the year 9999
constexpr int MaxCaptureDelay = 60;                  // seconds
}  // namespace SettingLimits

// False for text holding what is no code point: the toolkit's UTF-8 reader lets through
// sequences past the last one (U+10FFFF) and encoded surrogates, which its writer then
// refuses to write back.
bool IsUnicodeText(const wxString& text);

// A page interval typed or stored: 1 to MaxScrollInterval, below 1 the 200 ms pause.
int BoundedScrollInterval(long long milliseconds);

// The record's plain values, each with its default. Copyable, so a caller can keep
// them and put them back whole.
struct CaptureValues {
    int mode = CaptureMode::Window;
    int targetType = CaptureTarget::Clipboard | CaptureTarget::Program;
    int scrollInterval = 500;
    bool scrollFromTop = true;
    bool regionFixedStartPoint = false;
    int regionFixedStartX = 0;
    int regionFixedStartY = 0;
    bool regionFixedRegion = false;
    int regionFixedWidth = 400;
    int regionFixedHeight = 400;
    int sampleWindowSize = 11;
    int sampleScaleSize = 5;
    wxString targetProgram;
    wxString hotKeyName = "Print Screen";
    int hotKeyModifier = 0;
    bool includeCursor = false;
    wxColour backgroundColor{255, 255, 255};
    int captureNameMethod = CaptureNameMethod::Auto;
    int captureFileType = CaptureFileType::Png;
    wxString captureFolderName;  // set by the record's constructor
    bool createSubFolder = false;
    int pngColorMode = 0;
    int bmpColorMode = 0;
    int jpgQuality = 75;
    bool autoRun = true;
    bool autoUpdate = true;
    bool closeToTray = true;
    int desktopShortcut = DesktopShortcut::NotAsked;
    bool extraWidthApply = false;
    int extraWidth = 3;
    bool strokeApply = false;
    wxColour strokeColor{0, 0, 0};
    int strokeWidth = 1;
    wxString autoSubFolderName = "YM";
    wxString autoFileName = "Capture Y-M-D h.m.s";
    // The folder the Save-as dialog last saved to; empty until it has saved once.
    wxString lastSaveFolder;
    int fullScreenMonitor = FullScreenMonitor::All;
    // Seconds between the request and the grab, 0 to MaxCaptureDelay.
    int captureDelay = 0;
    // A desktop notification tells where each capture went.
    bool notifyAfterCapture = true;
    // Every capture opens the picture editor before it goes to the targets.
    bool editBeforeSending = false;
};

class CaptureSettings : public CaptureValues {
public:
    // programFolder, the default capture folder (created), the store and the stored
    // values, all through platform::Get(). Tests install a fake platform first.
    // A read-only record reads the store and changes nothing outside itself: no
    // folder created, no log-on start entry touched, the store never written.
    explicit CaptureSettings(bool readOnly = false);
    ~CaptureSettings();  // Save()
    CaptureSettings(const CaptureSettings&) = delete;
    CaptureSettings& operator=(const CaptureSettings&) = delete;

    std::atomic<long> lastUpdate{0};  // seconds since 1970; shared with the update-check thread
    wxString programFolder;
    std::unique_ptr<wxFileConfig> store;

    // The file the store is read from and written to: "config" in programFolder, or
    // the per-user settings folder's "config" when programFolder is not writable or
    // lies where installed programs do (/usr/lib, /usr/local/lib, /opt, ...).
    wxString storePath;

    // Assigns captureFolderName with a trailing "/" and creates the folder (one
    // level) when missing; a failure is logged and the path kept.
    void SetCaptureFolder(const wxString& folder);
    // Assigns autoRun and creates, refreshes or removes the log-on start entry.
    void SetAutoRun(bool on);
    void SetTarget(CaptureTarget::Value target, bool on);
    // The key code of hotKeyName: 44 (Print Screen), a single character's own
    // code, or 111 + the number after the first character (F1 = 112).
    int HotKeyCode() const;

    void LoadSettings();
    void SaveSettings();
    // SaveSettings, then writes the store file: at destruction, or when the process
    // is about to end without it (the display was lost). Nothing for a read-only record.
    void Save();

    const bool readOnly;

private:
    void OpenStore();
    bool WriteStore();
};

// The one record; created with defaults, store and stored values on first call.
CaptureSettings& Settings();
// Makes the one record read-only (see CaptureSettings) when it is created after this
// call: for a process that runs beside the program and must not change its settings.
void UseSettingsReadOnly();
