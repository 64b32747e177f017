// One capture from request to output: which steps each capture mode takes.
#include "capture/CaptureController.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>

#include "capture/CaptureTrace.h"
#include "capture/FramedBitmap.h"
#include "capture/FullScreenArea.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

// The controller is a function-local static built on the first call, and its constructor is
// private, so every caller in the process shares this one instance.
CaptureController& CaptureController::Get() {
    static CaptureController controller;
    return controller;
}

void CaptureController::Capture(const std::function<void()>& returnToCaller,
                                const UncoveredPlaces& uncovered) {
    // A request while a capture runs (a hot key during the selection) is dropped.
    bool expected = false;
    // Only the caller that turns busy from false to true goes on; from here every return path sets
    // busy back to false, after returnToCaller and host->CaptureEnded.
    if (!busy.compare_exchange_strong(expected, true)) return;

    // The delay runs before the freeze: menus and tooltips the user opens meanwhile
    // are in the picture.
    const int delay = nextDelay >= 0 ? nextDelay : Settings().captureDelay;
    // The one-shot delay is cleared before it is used, so it applies to this request alone, even
    // when the countdown is cancelled: with nextDelay 5 and a setting of 0, this capture waits 5
    // seconds and the next one none.
    nextDelay = -1;
    if (delay > 0) {
        // The countdown shows once what the request uncovered has been drawn again.
        platform::Get().WaitRepainted(uncovered.area, uncovered.quietMs, uncovered.timeoutMs);
        // A cancelled countdown still brings the caller back and tells the host, but freezes
        // nothing.
        if (!CountDown(delay)) {
            if (returnToCaller) returnToCaller();
            if (host) host->CaptureEnded();
            busy = false;
            return;
        }
    }

    // When a delay ran, the uncovered places were already waited for before the countdown, so the
    // freeze gets none; without a delay the freeze waits for them itself.
    FreezeScreen(delay > 0 ? UncoveredPlaces() : uncovered);
    const CaptureSettings& settings = Settings();
    switch (settings.mode) {
        case CaptureMode::Window:
        case CaptureMode::Scrolling:
            CaptureWithOverlay();
            break;
        case CaptureMode::Region:
            if (settings.regionFixedStartPoint && settings.regionFixedRegion) {
                Picture out;
                const wxRect fixed(settings.regionFixedStartX, settings.regionFixedStartY,
                                   settings.regionFixedWidth, settings.regionFixedHeight);
                // A rejected fixed region leaves out as an empty Picture.
                if (FixedRegionUsable(fixed)) CutRegion(out, wxRegion(fixed));
                SendToTargets(out);
            } else {
                CaptureWithOverlay();
            }
            break;
        case CaptureMode::FullScreen:
            SendFullScreen();
            break;
        default:
            break;
    }

    if (returnToCaller) returnToCaller();
    if (host) host->CaptureEnded();
    busy = false;
}

bool CaptureController::CountDown(int seconds) {
    using Clock = std::chrono::steady_clock;
    // The cancel flag is cleared first, so a cancel left over from an earlier countdown does not
    // end this one.
    countdownCancelled = false;
    countingDown = true;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    int told = 0;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || countdownCancelled) break;
        // The seconds shown are rounded up: 2500 ms left gives 3, and 1 ms left gives 1, so the
        // host never sees 0.
        const int secondsLeft = static_cast<int>((left + 999) / 1000);
        // The host is told only when the rounded number changes, about once a second, although the
        // loop runs every 20 ms or less.
        if (host && secondsLeft != told) host->CountdownTick(secondsLeft);
        told = secondsLeft;
        if (host) host->KeepResponsive();
        // The sleep is at most 20 ms and never longer than the time left, so a cancel is noticed
        // quickly and the loop ends close to the deadline.
        wxMilliSleep(static_cast<unsigned long>(std::min<long long>(left, 20)));
    }
    countingDown = false;
    if (host) host->CountdownEnded();
    return !countdownCancelled;
}

void CaptureController::SendFullScreen() {
    if (!screen) return;
    platform::Platform& system = platform::Get();
    const CaptureSettings& settings = Settings();
    wxRect area;
    wxString problem;
    wxPoint pointer;
    // The pointer is asked for only when the setting wants the monitor under it; if that query
    // fails, FullScreenArea gets null instead of a position.
    const bool pointerKnown = settings.fullScreenMonitor == FullScreenMonitor::UnderPointer &&
                              system.PointerPosition(pointer);
    if (!FullScreenArea(settings.fullScreenMonitor, monitorNumber, system.Monitors(),
                        pointerKnown ? &pointer : nullptr, screen->GetSize(), area, problem)) {
        platform::ShowMessage(problem, _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    // When the chosen area covers the whole frozen screen, the screen picture itself is sent
    // instead of a sub-image.
    if (area == wxRect(screen->GetSize()))
        SendToTargets(*screen);
    else
        SendToTargets(screen->GetSubImage(area));
}

bool CaptureController::FixedRegionUsable(const wxRect& fixed) {
    // An empty rectangle delivers nothing, without a word.
    if (fixed.width == 0 && fixed.height == 0) return false;
    // Typed numbers are not range-checked: sizes in 64 bits, since they may not fit.
    const long long margin = 2LL * FrameStyle::FromSettings().Margin();
    wxString problem;
    if (fixed.width <= 0 || fixed.height <= 0) {
        problem = _("The fixed region must be at least one pixel wide and high.");
    } else if (!PictureSizeAllowed(fixed.width + margin, fixed.height + margin)) {
        // The size limit has its own message, so this branch returns at once instead of using the
        // shared one.
        ReportPictureTooLarge(fixed.width + margin, fixed.height + margin);
        return false;
    } else if (fixed.x < SettingLimits::MinCoordinate || fixed.x > SettingLimits::MaxCoordinate ||
               fixed.y < SettingLimits::MinCoordinate || fixed.y > SettingLimits::MaxCoordinate) {
        problem =
            wxString::Format(_("Its start point must lie between %d and %d in both directions."),
                             SettingLimits::MinCoordinate, SettingLimits::MaxCoordinate);
    }
    if (problem.empty()) return true;
    platform::ShowMessage(
        wxString::Format(_("The fixed region (%d, %d) of %d x %d pixels cannot be "
                           "captured.\n%s"),
                         fixed.x, fixed.y, fixed.width, fixed.height, problem),
        _("Error"), wxOK | wxICON_ERROR);
    return false;
}

void CaptureController::CaptureWithOverlay() {
    // Built before the overlay exists, so the overlay is never part of the tree.
    BuildWindowTree();
    // Without a host, or without a usable screen or root window, the capture ends with no message.
    if (!screen || !screen->IsOk() || !root.hwnd || !host) return;
    // The flag is cleared for each capture, so a size report from an earlier capture does not hide
    // this capture's failure message.
    failureReported = false;

    OverlaySelection selection;
    if (!host->SelectOnOverlay(screen, root, selection)) return;
    // The trace clock starts once the user has picked, so the traced times leave out the time
    // spent choosing.
    TraceCaptureStart();
    // The mode is copied, so that on Wayland it can change for this capture without changing the
    // settings.
    int mode = Settings().mode;
    if (platform::Get().IsWaylandSession() && !WaylandSelection(mode, selection)) return;

    Picture out;
    bool captured = false;
    {
        wxBusyCursor wait;
        switch (mode) {
            case CaptureMode::Window:
                captured = CaptureWindow(selection.hit, out);
                break;
            case CaptureMode::Region:
                captured = CutRegion(out, selection.region);
                break;
            case CaptureMode::Scrolling:
                captured = CaptureScrolling(selection.hit, out);
                break;
            default:
                break;
        }
        if (wxWindow* holder = wxWindow::GetCapture()) holder->ReleaseMouse();
    }
    if (captured) {
        TraceCapture("picture %dx%d ready", out.GetWidth(), out.GetHeight());
        SendToTargets(out);
        TraceCapture("sent to the targets");
    } else if (!failureReported)
        platform::ShowMessage(FailureMessage(mode, selection), _("Error"), wxOK | wxICON_ERROR);
}

wxString CaptureController::FailureMessage(int mode, const OverlaySelection& selection) {
    switch (mode) {
        case CaptureMode::Region:
            // Enter or a click without a drag picks nothing.
            if (selection.region.IsEmpty() || selection.region.GetBox().IsEmpty())
                return _(
                    "No region was selected: drag a rectangle on the screen, then release "
                    "the button or press Enter.");
            return _("Failed to capture the region.");
        case CaptureMode::Scrolling:
            return _("Failed to capture scrolling window.");
        default:
            return _("Failed to capture the window.");
    }
}

void CaptureController::ReportTooLarge(long long width, long long height) {
    ReportPictureTooLarge(width, height);
    failureReported = true;
}

bool CaptureController::WaylandSelection(int& mode, OverlaySelection& selection) {
    // Said once a run: the user learns it the first time and knows it afterwards.
    static bool toldScrolling = false, toldWindows = false;
    const auto tellOnce = [](bool& told, const char* text) {
        if (!told) platform::ShowMessage(text, _("Message"), wxOK | wxICON_INFORMATION);
        told = true;
    };
    if (mode == CaptureMode::Scrolling) {
        // No way to scroll another program's window or read it live there.
        tellOnce(toldScrolling,
                 _("On Wayland a window cannot be scrolled for a capture: the visible part of "
                   "the window is captured."));
        mode = CaptureMode::Window;
    }
    // The window tree holds only X11 programs' windows; under the pointer anywhere else
    // lies the desktop, and taking it would capture the whole screen instead of the
    // window the user sees there. A region drawn around it captures that window.
    if (mode != CaptureMode::Window || selection.hit.node != &root) return true;
    tellOnce(toldWindows,
             _("On Wayland only windows of X11 programs can be picked. Drag a rectangle around "
               "the window to capture it."));
    // The settings are switched to free Region selection only for the second overlay, so that it
    // offers a drag, and restored right after, whether the user picked or cancelled.
    CaptureSettings& settings = Settings();
    const int modeBefore = settings.mode;
    const bool fixedStart = settings.regionFixedStartPoint,
               fixedRegion = settings.regionFixedRegion;
    settings.mode = CaptureMode::Region;
    settings.regionFixedStartPoint = settings.regionFixedRegion = false;
    selection = OverlaySelection();
    const bool picked = host->SelectOnOverlay(screen, root, selection);
    settings.mode = modeBefore;
    settings.regionFixedStartPoint = fixedStart;
    settings.regionFixedRegion = fixedRegion;
    // The caller then cuts selection.region as a Region capture.
    mode = CaptureMode::Region;
    return picked;
}

void CaptureController::SendToTargets(const Picture& picture) {
    // With no host set, the picture is dropped.
    if (host) host->SendToTargets(picture);
}
