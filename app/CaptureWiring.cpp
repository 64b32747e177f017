// The capture engine's host: the layers above the engine, seen through one interface.
#include "app/CaptureWiring.h"

#include <wx/evtloop.h>

#include "editor/PictureEditor.h"
#include "output/OutputTargets.h"
#include "overlay/TavFullScreenDlg.h"
#include "settings/CaptureSettings.h"
#include "ui/TavCaptureTaskBarIcon.h"

void DeliverCapture(const Picture& picture, bool edit,
                    const std::function<void(const Picture&)>& send) {
    if (!edit || !picture.IsOk()) return send(picture);
    Picture edited;
    if (EditPicture(picture, edited)) send(edited);
}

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
    void SendToTargets(const Picture& picture) override {
        const bool edit = TakeEditNextCapture() || Settings().editBeforeSending;
        DeliverCapture(picture, edit, [](const Picture& edited) { ::SendToTargets(edited); });
    }
    void CaptureEnded() override {
        // "Capture and edit" asked for this capture only, even when it was cancelled.
        TakeEditNextCapture();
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
