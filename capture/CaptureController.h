// Runs one capture from request to output; owns the frozen screen and the window tree.
#pragma once

#include <wx/image.h>
#include <wx/region.h>

#include <atomic>
#include <memory>

#include "capture/Picture.h"
#include "capture/WindowNode.h"

class wxWindow;
class TavCaptureDlg;

class CaptureController {
public:
    static CaptureController& Get();

    SharedPicture screen;
    WindowNode root;
    std::atomic<bool> busy{false};
    std::atomic<TavCaptureDlg*> mainDialog{nullptr};

    // Runs one capture; afterwards the main dialog (when given) returns to the
    // state it had before the request: shown when showAfter, restored when restoreAfter.
    void Capture(TavCaptureDlg* dialog, bool restoreAfter, bool showAfter);
    void CaptureWithOverlay();

    // Screen grabbing.
    SharedPicture GrabScreen();
    void FreezeScreen();
    bool CutRegion(Picture& out, const wxRegion& region);
    bool CaptureWindow(const WindowHit& hit, Picture& out);

    // Window tree.
    void BuildWindowTree();

    // Scrolling capture.
    bool CaptureScrolling(const WindowHit& hit, Picture& out);
    bool ScrollByMessages(const WindowHit& hit, Picture& out);
    bool ScrollByHook(const WindowHit& hit, Picture& out);

private:
    CaptureController() = default;
};
