// The one process-wide settings record and its enumerations.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <atomic>
#include <memory>

class wxFileConfig;

enum CaptureMode { Window = 0, Region = 1, Scrolling = 2, FullScreen = 3 };
enum CaptureTarget { Clipboard = 1, File = 2, Program = 4 };
enum CaptureFileType { Png = 0, Jpg = 1, Bmp = 2, Tif = 3, Xpm = 4 };
enum CaptureNameMethod { AskFor = 0, Auto = 1 };
enum HotKeyModifier { Alt = 1, Ctrl = 2, Shift = 4 };

class CaptureSettings {
public:
    // Defaults, programFolder, the default capture folder (created), the store and
    // the stored values, all through platform::Get(). Tests install a fake platform
    // and construct their own record instead of calling Settings().
    CaptureSettings();
    ~CaptureSettings();  // saves every field and writes the store
    CaptureSettings(const CaptureSettings&) = delete;
    CaptureSettings& operator=(const CaptureSettings&) = delete;

    // Fields in declaration order; defaults are set by the constructor.
    int mode;
    int targetType;
    int scrollInterval;
    bool scrollFromTop;
    bool regionFixedStartPoint;
    int regionFixedStartX;
    int regionFixedStartY;
    bool regionFixedRegion;
    int regionFixedWidth;
    int regionFixedHeight;
    int sampleWindowSize;
    int sampleScaleSize;
    wxString targetProgram;
    wxString hotKeyName;
    int hotKeyModifier;
    bool includeCursor;
    wxColour backgroundColor;
    int captureNameMethod;
    int captureFileType;
    wxString captureFolderName;
    bool createSubFolder;
    int pngColorMode;
    int bmpColorMode;
    int jpgQuality;
    bool autoRun;
    bool autoUpdate;
    std::atomic<long> lastUpdate;  // seconds since 1970; shared with the update-check thread
    bool closeToTray;
    bool extraWidthApply;
    int extraWidth;
    bool strokeApply;
    wxColour strokeColor;
    int strokeWidth;
    wxString programFolder;
    std::unique_ptr<wxFileConfig> store;
    wxString autoSubFolderName;
    wxString autoFileName;

    // The file the store is read from and written to: "config" in programFolder, or
    // the per-user settings folder's "config" when programFolder is not writable.
    wxString storePath;

    // Assigns captureFolderName with a trailing "/" and creates the folder (one
    // level) when missing; a failure is logged and the path kept.
    void SetCaptureFolder(const wxString& folder);
    // Assigns autoRun and creates, refreshes or removes the log-on start entry.
    void SetAutoRun(bool on);
    void SetTarget(CaptureTarget target, bool on);
    // The key code of hotKeyName: 44 (Print Screen), a single character's own
    // code, or 111 + the number after the first character (F1 = 112).
    int HotKeyCode() const;

    void LoadSettings();
    void SaveSettings();
    // SaveSettings, then writes the store file: at destruction, or when the process
    // is about to end without it (the display was lost).
    void Save();

private:
    void OpenStore();
    bool WriteStore();
};

// The one record; created with defaults, store and stored values on first call.
CaptureSettings& Settings();
