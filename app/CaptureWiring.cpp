// The capture engine's host: the layers above the engine, seen through one interface.
#include "app/CaptureWiring.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/xrc/xmlres.h>

#include <memory>

#include "editor/PictureEditor.h"
#include "output/CaptureNotice.h"
#include "output/OutputTargets.h"
#include "overlay/TavCountdownWindow.h"
#include "overlay/TavFullScreenDlg.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "ui/TavCaptureTaskBarIcon.h"

namespace {
// The Escape key as a hot key, grabbed while a delayed capture counts down.
constexpr int escapeHotKeyId = 1235;
constexpr int escapeKeyCode = 27;
// How long the countdown's place may take to be drawn again by what lies below it.
constexpr int countdownRepaintQuietMs = 20;
constexpr int countdownRepaintTimeoutMs = 200;
constexpr int countdownOffScreenTimeoutMs = 1000;
}  // namespace

void KeepProgramResponsive() {
    // Only what the user does and what windows need (the tray icon's menu); other
    // programs' requests (a second start) wait for the capture's end.
    constexpr long categories = wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(categories);
        return;
    }
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    loop.YieldFor(categories);
}

void CountdownDisplay::Tick(int seconds) {
    if (!window) {
        window = new TavCountdownWindow;
        escapeGrabbed = platform::Get().RegisterHotKey(
            escapeHotKeyId, 0, escapeKeyCode, [] { CaptureController::Get().CancelCountdown(); });
    }
    window->ShowSeconds(seconds);
    if (withTrayIcon && trayIcon) trayIcon->ShowCountdown(seconds);
}

void CountdownDisplay::End() {
    if (!window) return;
    platform::Platform& system = platform::Get();
    if (escapeGrabbed) system.UnregisterHotKey(escapeHotKeyId);
    escapeGrabbed = false;
    // Watched before anything leaves, so that no repaint is missed.
    system.WatchRepaints();
    wxRegion uncovered;
    wxRect place;
    if (window->IsShown() && system.GetWindowRect(system.NativeWindow(window), place))
        uncovered.Union(place);
    // The countdown's icon leaves whichever kind of notification area shows it; the
    // capture's end brings the normal icon back there.
    if (withTrayIcon && trayIcon) {
        if (trayIcon->IsIconInstalled()) uncovered.Union(system.TrayIconArea());
        trayIcon->RemoveIcon();
    }
    window->Hide();
    system.WaitWindowOffScreen(window, countdownOffScreenTimeoutMs);
    system.WaitRepainted(uncovered, countdownRepaintQuietMs, countdownRepaintTimeoutMs);
    window->Destroy();
    window = nullptr;
}

void DeliverCapture(const Picture& picture, bool edit,
                    const std::function<void(const Picture&)>& send) {
    if (!edit || !picture.IsOk()) return send(picture);
    Picture edited;
    if (EditPicture(picture, edited)) send(edited);
}

void EditNoticedCapture(const Picture& picture) {
    CaptureController& controller = CaptureController::Get();
    // Busy as during a capture's own edit: a hot key meanwhile is dropped, and a second
    // notice's Edit does not stack another editor on this one.
    if (controller.busy.exchange(true)) return;
    DeliverCapture(picture, true, [](const Picture& edited) { ::SendToTargets(edited); });
    controller.busy = false;
}

namespace {
// The overlay for the next request, made while the program waits: making its window
// takes a few milliseconds of the time from the key to the frozen screen, more on a busy
// machine. Hidden and without a window on the display until a capture shows it.
std::unique_ptr<TavFullScreenDlg>& ReadyOverlay() {
    static std::unique_ptr<TavFullScreenDlg> overlay;
    return overlay;
}
bool keepOverlayReady = false;

void PrepareNextOverlay() {
    // Without the resource archive the overlay is made (and the error told) on the request.
    if (!keepOverlayReady || ReadyOverlay() ||
        !wxXmlResource::Get()->GetResourceNode("ID_TAVFULLSCREENDLG"))
        return;
    ReadyOverlay() = std::make_unique<TavFullScreenDlg>();
}

// Once the program waits for events again.
void PrepareNextOverlayLater() {
    if (keepOverlayReady && wxTheApp) wxTheApp->CallAfter([] { PrepareNextOverlay(); });
}
}  // namespace

void KeepOverlayReady() {
    keepOverlayReady = true;
    PrepareNextOverlayLater();
}

void DropReadyOverlay() {
    keepOverlayReady = false;
    ReadyOverlay().reset();
}

bool SelectOnOverlay(const SharedPicture& screen, WindowNode& tree, OverlaySelection& selection) {
    std::unique_ptr<TavFullScreenDlg> overlay = std::move(ReadyOverlay());
    if (overlay)
        overlay->ReadSettings();  // made before the settings or the pointer may have changed
    else
        overlay = std::make_unique<TavFullScreenDlg>();
    overlay->frozenScreen = screen;
    overlay->windowTree = &tree;
    overlay->CoverDesk();
    overlay->ShowModal();
    if (overlay->cancelled) return false;
    selection.hit = overlay->currentHit;
    selection.region = overlay->selectedRegion;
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
        PrepareNextOverlayLater();
    }
    void ScrollingProgress(int pages, int rows) override {
        if (trayIcon) trayIcon->ShowScrollingProgress(pages, rows);
    }
    void KeepResponsive() override { KeepProgramResponsive(); }
    void CountdownTick(int seconds) override { countdown.Tick(seconds); }
    void CountdownEnded() override { countdown.End(); }

private:
    CountdownDisplay countdown{true};
};

}  // namespace

void InstallCaptureHost() {
    static ProgramCaptureHost host;
    CaptureController::Get().SetHost(&host);
    SetNoticeEditor([](const wxImage& picture) {
        // Out of the notification service's signal first: the editor runs a modal loop.
        if (wxTheApp) wxTheApp->CallAfter([picture] { EditNoticedCapture(picture); });
    });
}
