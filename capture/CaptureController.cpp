// One capture from request to output: which steps each capture mode takes.
#include "capture/CaptureController.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "platform/MessageBox.h"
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
                CutRegion(out,
                          wxRegion(wxRect(settings.regionFixedStartX, settings.regionFixedStartY,
                                          settings.regionFixedWidth, settings.regionFixedHeight)));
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

void CaptureController::CaptureWithOverlay() {
    // Built before the overlay exists, so the overlay is never part of the tree.
    BuildWindowTree();
    if (!screen || !screen->IsOk() || !root.hwnd || !host) return;

    OverlaySelection selection;
    if (!host->SelectOnOverlay(screen, root, selection)) return;

    Picture out;
    bool captured = false;
    {
        wxBusyCursor wait;
        switch (Settings().mode) {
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
    else
        platform::ShowMessage("Failed to capture scrolling window.", "Error", wxOK | wxICON_ERROR);
}

void CaptureController::SendToTargets(const Picture& picture) {
    if (host) host->SendToTargets(picture);
}
