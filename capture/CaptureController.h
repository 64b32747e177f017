// Runs one capture from request to output; owns the frozen screen and the window tree.
#pragma once

#include <wx/image.h>
#include <wx/region.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "capture/Picture.h"
#include "capture/WindowNode.h"

// What the user picked on the selection overlay.
struct OverlaySelection {
    WindowHit hit;    // Window and Scrolling modes
    wxRegion region;  // Region mode
};

// What a capture needs from the layers above the engine: the selection overlay, the
// output targets and the tray icon. The application supplies it at start-up.
class CaptureHost {
public:
    virtual ~CaptureHost() = default;
    // Shows the overlay on the frozen screen with the window tree to frame; false
    // when the user cancelled.
    virtual bool SelectOnOverlay(const SharedPicture& screen, WindowNode& tree,
                                 OverlaySelection& selection) = 0;
    virtual void SendToTargets(const Picture& picture) = 0;
    // The capture is over: whatever was hidden for it shows again.
    virtual void CaptureEnded() = 0;
    // A scrolling capture runs (`pages` pages, `rows` rows so far): the host shows it
    // outside the picture, with the ways to stop it (CaptureController::StopScrolling).
    virtual void ScrollingProgress(int pages, int rows) {}
    // Lets the program's own windows (the tray icon's menu) take input during the waits
    // of a long capture.
    virtual void KeepResponsive() {}
    // The delay before the screen is frozen runs: `seconds` whole seconds are left. The
    // host shows them where the picture will not hold them, with the ways to cancel
    // (CaptureController::CancelCountdown). Called again for every second.
    virtual void CountdownTick(int seconds) {}
    // The delay is over (or cancelled): whatever showed it is off the screen on return.
    virtual void CountdownEnded() {}
};

// Places that the request took the program's own windows from (the tray icon's, the
// main dialog's): the screen is frozen once their programs have drawn them again, within
// the times Platform::WaitRepainted takes.
struct UncoveredPlaces {
    wxRegion area;
    int quietMs = 0;
    int timeoutMs = 0;
};

class CaptureController {
public:
    static CaptureController& Get();

    SharedPicture screen;
    // The frozen screen came from the desktop portal (a Wayland session).
    bool screenFromPortal = false;
    WindowNode root;
    std::atomic<bool> busy{false};

    // The host the capture flow reports to; null until the application sets one.
    // Returns the previous host.
    CaptureHost* SetHost(CaptureHost* host) { return std::exchange(this->host, host); }

    // Runs one capture; afterwards `returnToCaller` (when given) brings the requesting
    // dialog back to the state it had before the request. `uncovered` is waited for
    // before the screen is frozen (see Platform::WatchRepaints).
    void Capture(const std::function<void()>& returnToCaller = {},
                 const UncoveredPlaces& uncovered = {});

    // The delay of the next capture alone (a command line's --delay), in seconds,
    // instead of the settings' one; -1 for none.
    int nextDelay = -1;
    // The countdown of a delayed capture runs.
    std::atomic<bool> countingDown{false};
    // Ends the countdown: the capture does not happen.
    void CancelCountdown() { countdownCancelled = true; }
    // The last countdown ended by the user's cancel.
    bool CountdownCancelled() const { return countdownCancelled; }
    // A one-shot's --monitor=N: a full-screen capture takes that monitor (as
    // FullScreenArea numbers them) instead of the settings' choice; -1 for none.
    int monitorNumber = -1;
    void CaptureWithOverlay();

    // Screen grabbing (ScreenGrab.cpp).
    // The rest of the screen is grabbed while `uncovered` is drawn again, that after.
    SharedPicture GrabScreen(const UncoveredPlaces& uncovered = {});
    void FreezeScreen(const UncoveredPlaces& uncovered = {});
    bool CutRegion(Picture& out, const wxRegion& region);
    // True when the fixed region can be cut; tells the user why not otherwise.
    static bool FixedRegionUsable(const wxRect& fixed);
    bool CaptureWindow(const WindowHit& hit, Picture& out);

    // Window tree (WindowNode.cpp).
    void BuildWindowTree();

    // Scrolling capture (ScrollingCapture.cpp).
    // A scrolling capture is under way, with its pages and rows so far.
    std::atomic<bool> scrolling{false};
    std::atomic<int> scrolledPages{0}, scrolledRows{0};
    // Ends the running scrolling capture after the current page, as Escape does.
    void StopScrolling() { stopAsked = true; }
    bool CaptureScrolling(const WindowHit& hit, Picture& out);
    bool ScrollByMessages(const WindowHit& hit, Picture& out);
    bool ScrollByHook(const WindowHit& hit, Picture& out);

private:
    CaptureController() = default;
    void SendToTargets(const Picture& picture);
    // On Wayland: Scrolling captures the visible window, and a pick of the desktop
    // (where native windows lie, unseen) becomes a region pick. False when cancelled.
    bool WaylandSelection(int& mode, OverlaySelection& selection);

    CaptureHost* host = nullptr;
    std::atomic<bool> stopAsked{false};
    std::atomic<bool> countdownCancelled{false};
    // Waits the delay before a capture, telling the host each second; false when the
    // user cancelled it.
    bool CountDown(int seconds);
    // Sends the frozen screen, or the monitor of it that the settings or monitorNumber ask for.
    void SendFullScreen();
    // The wait after a scroll input, in short slices that let the host's windows work.
    void WaitResponsive(int milliseconds);
    void ReportScrolling(int pages, int rows);
    // What the user is told when the capture in `mode` of this selection failed.
    static wxString FailureMessage(int mode, const OverlaySelection& selection);
    // The current capture already told the user why it failed (the size limit).
    bool failureReported = false;
    void ReportTooLarge(long long width, long long height);
};
