// The main dialog: capture modes, the Capture button, utility buttons and the
// fold-out settings panel. Its modal run is the life of the program.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/region.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>

struct UncoveredPlaces;
class TavTransparentButton;
class wxBookCtrlEvent;
class wxColourPickerEvent;
class wxFileDirPickerEvent;
class wxSpinEvent;

// Id of the global hot key towards the platform, and of the hot-key event the
// dialog receives for every press.
constexpr int CaptureHotKeyId = 1234;

// The hot-key event (the toolkit has none on this platform): a key event whose id
// is CaptureHotKeyId, queued to the main dialog for each press of the hot key.
wxDECLARE_EVENT(EVT_TAV_HOTKEY, wxKeyEvent);

class TavCaptureDlg : public wxDialog {
public:
    // Loads "ID_TAVCAPTUREDLG" (no parent), fills the controls from the settings,
    // registers the hot key, shows the tray icon and registers itself in the
    // capture controller. A missing layout is logged; IsOk() is then false.
    TavCaptureDlg();
    ~TavCaptureDlg() override;

    // False when the layout could not be loaded.
    bool IsOk() const { return loaded; }

    // The main dialog while it exists; read by the tray icon, the second start and
    // the update check's thread.
    static std::atomic<TavCaptureDlg*> current;

    // Button ids. The tray menu's capture and mode items carry the same XRC names,
    // so their ids are these.
    static int CaptureButtonId();
    static int ModeButtonId(int mode);  // 0 for a value outside Window..FullScreen

    // Queues a click of the button with this id, handled later exactly like a
    // click on the button itself (the tray menu forwards its commands so).
    void PostButtonClick(int buttonId);

    // Requests a capture in the current mode; dropped while a capture runs.
    void StartCapture();
    // Lets the user pick the fixed start point or region on a frozen screen.
    void PickRegion();

    // Makes the current mode visible: highlight of the named mode button and the
    // choicebook page.
    void SelectMode(const wxString& buttonName);
    // Copies every deferred control into the settings.
    void TransferControlsToSettings();
    // Brings the three target boxes and the program picker into a consistent state.
    void NormalizeTargets(bool file, bool clipboard, bool program);
    void EnableStrokeControls(bool on);
    void EnableExtraPixelsControls(bool on);
    // Shows or hides the settings panel and refits the dialog.
    void ToggleSettingsPanel();

    // Grabs the hot key of the settings; shows the failure message when refused. At
    // start, a refused key brings the offer to bind the capture command in the desktop's
    // own shortcuts instead, until the user has answered it for good.
    bool RegisterCaptureHotKey(bool atStart = false);
    void UnregisterCaptureHotKey();

    // Shows or hides the window itself, leaving the modal run going (the
    // dialog's own Show(false) would end it). IsShown() follows.
    void ShowWindowOnly(bool show);
    // Open the main dialog (tray icon, second start): show the window, restore it
    // from the iconized state and raise it.
    void BringToFront();
    // What the capture controller does after a capture: show the window when it
    // was shown before, then restore it when the capture iconized it.
    void ReturnFromCapture(bool restoreAfter, bool showAfter);
    // Ends the modal run (and so the program), also while the window is hidden.
    void EndProgram();

    // Waits until the window system has really taken the window (with its frame)
    // off the screen, up to timeoutMs. False on time-out.
    bool WaitUntilOffScreen(int timeoutMs);
    // Notes the screen area the dialog (when on the screen) and, when it leaves, the
    // tray icon are about to uncover, and starts watching what is drawn there.
    void WatchUncovered(bool trayIconLeaves);
    // That area and how long its repaint may take, for the capture to wait for; the
    // dialog notes nothing any more.
    UncoveredPlaces TakeUncovered();
    // Waits until the windows under that area have repainted it (at once when it is
    // empty), so they show as they are in the picture.
    void WaitUncoveredRepainted();

    // A deferred control changed; the next idle event copies them all.
    bool settingsDirty = false;
    // Runs once the user's changes have settled; writes the settings file.
    wxTimer settleTimer;
    bool pickRegionPending = false;
    bool capturePending = false;
    bool wasShown = false;
    bool iconizedForCapture = false;
    // Started with "/h" or to capture at once: the first idle event hides the
    // window into the tray.
    bool startInTray = false;
    wxRegion uncovered;
    // The dialog's own place is part of it (not only the tray icon's).
    bool dialogUncovers = false;

private:
    void OnClose(wxCloseEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnSupport(wxCommandEvent& event);
    void OnModeWindow(wxCommandEvent& event);
    void OnModeRegion(wxCommandEvent& event);
    void OnModeScrolling(wxCommandEvent& event);
    void OnModeFullScreen(wxCommandEvent& event);
    void OnCapture(wxCommandEvent& event);
    void OnMoreSettings(wxCommandEvent& event);
    void OnFixedStart(wxCommandEvent& event);
    void OnFixedRegion(wxCommandEvent& event);
    void OnDeferredChange(wxCommandEvent& event);
    void OnPickRegion(wxCommandEvent& event);
    void OnCursor(wxCommandEvent& event);
    void OnDelay(wxSpinEvent& event);
    void OnFullScreenMonitor(wxCommandEvent& event);
    void OnTargetProgramPath(wxFileDirPickerEvent& event);
    void OnStroke(wxCommandEvent& event);
    void OnStrokeWidth(wxCommandEvent& event);
    void OnStrokeColour(wxColourPickerEvent& event);
    void OnExtraPixels(wxCommandEvent& event);
    void OnExtraPixelsWidth(wxCommandEvent& event);
    void OnBackgroundColour(wxColourPickerEvent& event);
    void OnHotKey(wxKeyEvent& event);
    void OnModeButtonDoubleClick(wxMouseEvent& event);
    void OnUserChange(wxEvent& event);
    void OnFileTarget(wxCommandEvent& event);
    void OnModePage(wxBookCtrlEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Runs a modal dialog once the button's click has been handled.
    void OpenAfterClick(std::function<void()> open);
    bool dialogQueued = false;
    // Names and labels that screen readers speak for the fields.
    void DescribeFields();
    // Writes the settings file once no further change came for a moment.
    void SaveWhenSettled();
    void OnSettled(wxTimerEvent& event);

    TavTransparentButton* Button(const char* name) const;
    void SetControlsFromSettings();
    void EnablePickButton(bool on);
    static wxBitmapBundle LoadBundle(const char* name);

    // The region pick runs on the selection overlay.
    static constexpr bool pickRegionAvailable = true;

    bool loaded = false;
    bool firstIdleDone = false;
    // The file box shows the third state (program on, file off).
    bool fileShownUndetermined = false;
    // Started with "/h" and no tray yet: a tray gets a while to appear (at log-on the
    // program may start before the panel) before the dialog shows instead.
    wxTimer trayWait;
    // Runs from the dialog's creation: the wait for a tray counts from the start, by
    // the clock (a loaded machine delivers timer events late).
    wxStopWatch trayWaitClock;
    void OnTrayWait(wxTimerEvent& event);

    wxDECLARE_EVENT_TABLE();
};
