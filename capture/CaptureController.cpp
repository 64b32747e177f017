// One capture from request to output: which steps each capture mode takes.
#include "capture/CaptureController.h"

#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "capture/FramedBitmap.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

CaptureController& CaptureController::Get() {
    static CaptureController controller;
    return controller;
}

void CaptureController::Capture(const std::function<void()>& returnToCaller) {
    // A request while a capture runs (a hot key during the selection) is dropped.
    bool expected = false;
    if (!busy.compare_exchange_strong(expected, true)) return;

    FreezeScreen();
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
                if (FixedRegionUsable(fixed)) CutRegion(out, wxRegion(fixed));
                SendToTargets(out);
            } else {
                CaptureWithOverlay();
            }
            break;
        case CaptureMode::FullScreen:
            SendToTargets(screen ? *screen : Picture());
            break;
        default:
            break;
    }

    if (returnToCaller) returnToCaller();
    if (host) host->CaptureEnded();
    busy = false;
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
    if (!screen || !screen->IsOk() || !root.hwnd || !host) return;
    failureReported = false;

    OverlaySelection selection;
    if (!host->SelectOnOverlay(screen, root, selection)) return;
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
    if (captured)
        SendToTargets(out);
    else if (!failureReported)
        platform::ShowMessage(_("Failed to capture scrolling window."), _("Error"),
                              wxOK | wxICON_ERROR);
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
    mode = CaptureMode::Region;
    return picked;
}

void CaptureController::SendToTargets(const Picture& picture) {
    if (host) host->SendToTargets(picture);
}
