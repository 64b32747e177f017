// The capture engine's host: the layers above the engine, seen through one interface.
#include "app/CaptureWiring.h"

#include <wx/evtloop.h>

#include "output/OutputTargets.h"
#include "overlay/TavFullScreenDlg.h"
#include "ui/TavCaptureTaskBarIcon.h"

bool SelectOnOverlay(const SharedPicture& screen, WindowNode& tree, OverlaySelection& selection) {
    TavFullScreenDlg overlay;
    overlay.frozenScreen = screen;
    overlay.windowTree = &tree;
    overlay.CoverDesk();
    overlay.ShowModal();
    if (overlay.cancelled) return false;
    selection.hit = overlay.currentHit;
    selection.region = overlay.selectedRegion;
    return true;
}

namespace {

class ProgramCaptureHost : public CaptureHost {
public:
    bool SelectOnOverlay(const SharedPicture& screen, WindowNode& tree,
                         OverlaySelection& selection) override {
        return ::SelectOnOverlay(screen, tree, selection);
    }
    void SendToTargets(const Picture& picture) override { ::SendToTargets(picture); }
    void CaptureEnded() override {
        if (trayIcon) trayIcon->ShowTrayIcon();
    }
    void ScrollingProgress(int pages, int rows) override {
        if (trayIcon) trayIcon->ShowScrollingProgress(pages, rows);
    }
    void KeepResponsive() override {
        // Only what the user does and what windows need (the tray icon's menu); other
        // programs' requests (a second start) wait for the capture's end.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    }
};

}  // namespace

void InstallCaptureHost() {
    static ProgramCaptureHost host;
    CaptureController::Get().SetHost(&host);
}
