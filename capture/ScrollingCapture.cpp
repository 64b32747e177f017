// Scrolling capture: picks the scroll-message or the hook-driven method and measures lines.
#include "app/CaptureSettings.h"
#include "capture/CaptureController.h"
#include "capture/WindowNode.h"

// Not working yet: every scrolling capture reports failure, so the caller shows its
// failure message instead of delivering a wrong picture.
bool CaptureController::CaptureScrolling(const WindowHit& hit, Picture& out) {
    return false;
}

bool CaptureController::ScrollByMessages(const WindowHit& hit, Picture& out) {
    return false;
}

bool CaptureController::ScrollByHook(const WindowHit& hit, Picture& out) {
    return false;
}

void WindowNode::DetectLineHeight() {}

bool WindowNode::ProbeLineHeight(int n) {
    return false;
}

wxRect WindowNode::GetScrollExtent() {
    return wxRect();
}
