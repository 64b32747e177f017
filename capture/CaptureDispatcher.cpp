// One capture from request to output: which steps each capture mode takes.
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "app/CaptureSettings.h"
#include "capture/CaptureController.h"
#include "capture/FramedBitmap.h"
#include "output/OutputTargets.h"
#include "overlay/TavFullScreenDlg.h"
#include "ui/TavCaptureDlg.h"
#include "ui/TavCaptureTaskBarIcon.h"

void CaptureController::Capture(TavCaptureDlg* dialog, bool restoreAfter, bool showAfter) {
    // A request while a capture runs (a hot key during the selection) is dropped.
    bool expected = false;
    if (!busy.compare_exchange_strong(expected, true)) return;

    FreezeScreen();
    const CaptureSettings& settings = Settings();
    switch (settings.mode) {
        case Window:
        case Scrolling:
            CaptureWithOverlay();
            break;
        case Region:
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
        case FullScreen:
            SendToTargets(screen ? *screen : Picture());
            break;
        default:
            break;
    }

    // The dialog's own Show() would touch its modal run, the life of the program.
    if (dialog) dialog->ReturnFromCapture(restoreAfter, showAfter);
    if (trayIcon) trayIcon->ShowTrayIcon();
    busy = false;
}

void CaptureController::CaptureWithOverlay() {
    // Built before the overlay exists, so the overlay is never part of the tree.
    BuildWindowTree();
    if (!screen || !screen->IsOk() || !root.hwnd) return;

    TavFullScreenDlg overlay;
    overlay.frozenScreen = screen;
    overlay.ShowFullScreen(true, wxFULLSCREEN_ALL);
    overlay.ShowModal();
    if (overlay.cancelled) return;

    Picture out;
    bool captured = false;
    {
        wxBusyCursor wait;
        switch (Settings().mode) {
            case Window:
                captured = CaptureWindow(overlay.currentHit, out);
                break;
            case Region:
                captured = CutRegion(out, overlay.selectedRegion);
                break;
            case Scrolling:
                captured = CaptureScrolling(overlay.currentHit, out);
                break;
            default:
                break;
        }
        if (wxWindow* holder = wxWindow::GetCapture()) holder->ReleaseMouse();
    }
    if (captured)
        SendToTargets(out);
    else
        wxMessageBox("Failed to capture scrolling window.", "Error", wxOK | wxICON_ERROR, nullptr);
}
