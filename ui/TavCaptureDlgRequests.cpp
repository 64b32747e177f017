// The main dialog's capture requests and window states: hiding before a capture,
// the work from idle processing, close to tray, iconizing and the hidden start.
#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "capture/CaptureController.h"
#include "overlay/TavFullScreenDlg.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "ui/TavCaptureDlg.h"
#include "ui/TavCaptureTaskBarIcon.h"

namespace {
// How long to wait for the window manager to take the dialog off the screen. Past
// it the capture goes on: a hung window manager must not hang the program.
constexpr int offScreenTimeoutMs = 3000;
// The windows the dialog uncovered have repainted once nothing was drawn there for
// repaintQuietMs; a program that never repaints holds the capture back
// repaintTimeoutMs at most. The tray alone repaints its icon's place in one pass as the
// icon leaves (the server clears it at once): a short pause after that drawing is enough.
constexpr int repaintQuietMs = 20;
constexpr int trayRepaintQuietMs = 4;
constexpr int repaintTimeoutMs = 100;
// How long "/h" waits for a tray before showing the dialog, and how often it looks.
constexpr int trayWaitMs = 10000;
constexpr int trayWaitStepMs = 250;
}  // namespace

void TavCaptureDlg::WatchUncovered(bool trayIconLeaves) {
    platform::Platform& system = platform::Get();
    system.WatchRepaints();
    uncovered = wxRegion();
    if (trayIconLeaves) uncovered.Union(system.TrayIconArea());
    wxRect frame;
    dialogUncovers =
        IsShown() && !IsIconized() && system.GetWindowRect(system.NativeWindow(this), frame);
    if (dialogUncovers) uncovered.Union(frame);
}

UncoveredPlaces TavCaptureDlg::TakeUncovered() {
    UncoveredPlaces places{uncovered, dialogUncovers ? repaintQuietMs : trayRepaintQuietMs,
                           repaintTimeoutMs};
    uncovered = wxRegion();
    dialogUncovers = false;
    return places;
}

void TavCaptureDlg::WaitUncoveredRepainted() {
    const UncoveredPlaces places = TakeUncovered();
    platform::Get().WaitRepainted(places.area, places.quietMs, places.timeoutMs);
}

void TavCaptureDlg::StartCapture() {
    if (CaptureController::Get().busy) return;
    capturePending = true;
    // Started before anything leaves the screen, so that no repaint is missed.
    const bool trayIconLeaves = trayIcon && trayIcon->IsIconInstalled();
    WatchUncovered(trayIconLeaves);
    if (trayIcon) trayIcon->RemoveIcon();
    wasShown = IsShown();
    iconizedForCapture = false;
    if (IsShown() && !IsIconized()) {
        iconizedForCapture = true;
        Iconize(true);
    }
    if (IsShown() && !iconizedForCapture) ShowWindowOnly(false);
    // The capture starts once the dialog is really off the screen (idle processing
    // waits for the window manager), instead of after a fixed pause.
    wxWakeUpIdle();
}

void TavCaptureDlg::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (settingsDirty) {
        TransferControlsToSettings();
        settingsDirty = false;
    }
    if (capturePending) {
        capturePending = false;
        if (wasShown && !WaitUntilOffScreen(offScreenTimeoutMs)) {
            // The window manager let the minimise request pass unanswered (it
            // can, while it is still taking a new window in): take the window
            // off the screen ourselves, so it is never in the picture.
            ShowWindowOnly(false);
            WaitUntilOffScreen(offScreenTimeoutMs);
        }
        // The capture waits for the repaints itself, grabbing the rest of the screen
        // meanwhile.
        CaptureController::Get().Capture([this, restore = iconizedForCapture,
                                          show = wasShown] { ReturnFromCapture(restore, show); },
                                         TakeUncovered());
    } else if (pickRegionPending) {
        pickRegionPending = false;
        // As for a capture: a minimise left unanswered must not leave the dialog
        // on the frozen screen.
        const bool hide = !WaitUntilOffScreen(offScreenTimeoutMs);
        if (hide) {
            ShowWindowOnly(false);
            WaitUntilOffScreen(offScreenTimeoutMs);
        }
        WaitUncoveredRepainted();
        PickRegion();
        if (hide) ShowWindowOnly(true);
        Iconize(false);
    }
    if (!firstIdleDone) {
        firstIdleDone = true;
        // Hidden only into a tray that shows the icon. Without one, minimised is out
        // of reach on many desktops (no window list): the dialog shows unless a tray
        // appears within a few seconds.
        if (startInTray) {
            if (TrayIconReachable()) {
                ShowWindowOnly(false);
            } else {
                trayWait.SetOwner(this);
                Bind(wxEVT_TIMER, &TavCaptureDlg::OnTrayWait, this, trayWait.GetId());
                trayWait.Start(trayWaitStepMs);
            }
        }
    }
}

void TavCaptureDlg::OnTrayWait(wxTimerEvent&) {
    // A capture asked for at the start minimises the dialog itself: wait for its end.
    if (capturePending || CaptureController::Get().busy) return;
    if (TrayIconReachable()) {
        trayWait.Stop();
        if (IsIconized()) ShowWindowOnly(false);
    } else if (trayWaitClock.Time() >= trayWaitMs) {
        trayWait.Stop();
        if (IsIconized()) BringToFront();
    }
}

void TavCaptureDlg::PickRegion() {
    CaptureSettings& settings = Settings();
    const int mode = settings.mode;
    const bool fixedStart = settings.regionFixedStartPoint;
    const bool fixedRegion = settings.regionFixedRegion;
    // The overlay behaves as for a free region.
    settings.regionFixedStartPoint = settings.regionFixedRegion = false;
    settings.mode = CaptureMode::Region;
    CaptureController& controller = CaptureController::Get();
    controller.busy = true;
    {
        TavFullScreenDlg overlay;
        overlay.frozenScreen = controller.GrabScreen();
        overlay.pickPointOnly = !fixedRegion;
        overlay.CoverDesk();
        overlay.ShowModal();
        if (!overlay.cancelled) {
            auto setText = [this](const char* name, int value) {
                XRCCTRL(*this, name, wxTextCtrl)->ChangeValue(wxString::Format("%d", value));
            };
            if (!fixedRegion) {
                if (!overlay.points.empty()) {
                    setText("ID_TEXTCTRL_REGION_FIXED_START_X", overlay.points[0].x);
                    setText("ID_TEXTCTRL_REGION_FIXED_START_Y", overlay.points[0].y);
                    settingsDirty = true;
                }
            } else if (!overlay.selectedRegion.IsEmpty()) {
                const wxRect box = overlay.selectedRegion.GetBox();
                if (fixedStart) {
                    setText("ID_TEXTCTRL_REGION_FIXED_START_X", box.x);
                    setText("ID_TEXTCTRL_REGION_FIXED_START_Y", box.y);
                }
                setText("ID_TEXTCTRL_REGION_FIXED_WIDTH", box.width);
                setText("ID_TEXTCTRL_REGION_FIXED_HEIGHT", box.height);
                settingsDirty = true;
            }
            if (settingsDirty) SaveWhenSettled();
        }
    }
    controller.busy = false;
    settings.mode =
        mode >= CaptureMode::Window && mode <= CaptureMode::FullScreen ? mode : CaptureMode::Window;
    settings.regionFixedStartPoint = fixedStart;
    settings.regionFixedRegion = fixedRegion;
}

void TavCaptureDlg::OnClose(wxCloseEvent& event) {
    // A close that cannot be refused (the session ends) ends the program, so the
    // settings are written. So does a close with no tray to show the icon, the only
    // way back from it (a bare window manager, a desktop without a notification area).
    if (Settings().closeToTray && event.CanVeto() && TrayIconReachable()) {
        Iconize(true);
        ShowWindowOnly(false);
        return;
    }
    event.Skip();
}

void TavCaptureDlg::OnIconize(wxIconizeEvent& event) {
    event.Skip();
    if (capturePending) ShowWindowOnly(false);
}

void TavCaptureDlg::ShowWindowOnly(bool show) {
    // The dialog's own Show(false) ends its modal run, the life of the program; the
    // top-level window's show and hide map and unmap the window only.
    wxTopLevelWindow::Show(show);
}

void TavCaptureDlg::BringToFront() {
    if (!IsShown()) ShowWindowOnly(true);
    if (IsIconized()) Iconize(false);
    Raise();
}

void TavCaptureDlg::ReturnFromCapture(bool restoreAfter, bool showAfter) {
    if (showAfter) ShowWindowOnly(true);
    if (restoreAfter) Iconize(false);
}

void TavCaptureDlg::EndProgram() {
    if (IsModal()) EndModal(0);
}

bool TavCaptureDlg::WaitUntilOffScreen(int timeoutMs) {
    return platform::Get().WaitWindowOffScreen(this, timeoutMs);
}
