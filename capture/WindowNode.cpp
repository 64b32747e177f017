// The window tree: building it from the platform's facts, hit tests and capture rectangles.
#include "capture/WindowNode.h"

#include <algorithm>

#include "capture/CaptureController.h"

bool WindowNode::ReadFacts(platform::WindowHandle handle) {
    children.clear();
    if (!handle) return false;
    hwnd = handle;
    platform::Platform& system = platform::Get();
    wxRect windowRect;
    if (!system.GetWindowRect(handle, windowRect)) return false;

    className = system.WindowClassName(handle).Left(99);
    scrollBarAllowance = 0;
    deferred = false;
    if (className == "Internet Explorer_Server")
        scrollBarAllowance = system.VerticalScrollBarWidth() + 2;
    else if (className == "Button" && (system.WindowStyle(handle) & 7) != 0)
        deferred = true;

    vScroll = ScrollFacts();
    if (!system.GetVerticalScroll(handle, vScroll.min, vScroll.max, vScroll.page, vScroll.pos))
        vScroll = ScrollFacts();

    rect = windowRect;
    windowOrigin = windowRect.GetPosition();
    ReadClientRect();
    return true;
}

void WindowNode::ReadRegion() {
    if (!hwnd) return;
    wxRegion shape;
    if (platform::Get().GetWindowShape(hwnd, shape) !=
            platform::Platform::ShapeKind::ComplexShape ||
        shape.IsEmpty())
        return;
    shape.Offset(windowOrigin.x, windowOrigin.y);
    region = shape;
    hasRegion = true;
    rect = shape.GetBox();
}

void WindowNode::ReadClientRect() {
    wxRect client;
    if (!platform::Get().GetClientRect(hwnd, client)) {
        clientRect = wxRect();
        return;
    }
    clientRect = wxRect(client.x - rect.x, client.y - rect.y, client.width, client.height);
}

void WindowNode::CollectChildren() {
    platform::Platform& system = platform::Get();
    for (platform::WindowHandle child : system.ChildWindows(hwnd)) {
        if (!system.IsWindowVisible(child)) continue;
        // A child met twice means the platform is listing the same windows again.
        if (HasChild(child)) break;
        WindowNode node;
        if (!node.ReadFacts(child)) continue;
        if (node.rect.width > rect.width || node.rect.height > rect.height)
            node.rect.Intersect(rect);
        // X clips a child to its parent's shape: the face of a shaped program (oclock,
        // xeyes) is often a child window, and beyond the shape the screen shows what lies
        // behind, which is neither framed nor captured as the child's.
        if (hasRegion) {
            wxRegion clipped(region);
            clipped.Intersect(node.rect);
            if (!clipped.IsEqual(wxRegion(node.rect))) {
                node.region = clipped;
                node.hasRegion = true;
            }
        }
        children.push_back(node);
    }
    // Check boxes, radio buttons and group boxes go behind their siblings, so that a group
    // box never hides the controls it surrounds from the hit test.
    std::stable_partition(children.begin(), children.end(),
                          [](const WindowNode& node) { return !node.deferred; });
    for (WindowNode& node : children) node.deferred = false;
    for (WindowNode& node : children) node.CollectChildren();
}

bool WindowNode::HasChild(platform::WindowHandle handle) const {
    return std::any_of(children.begin(), children.end(),
                       [handle](const WindowNode& node) { return node.hwnd == handle; });
}

bool WindowNode::Contains(const wxPoint& point) {
    inClient = false;
    const bool inside = hasRegion ? region.Contains(point) == wxInRegion : rect.Contains(point);
    // The client area is relative to the window's own corner, which differs from rect's
    // for a clipped child or a shape whose box is smaller than the window.
    if (inside && clientRect.Contains(point - windowOrigin)) inClient = true;
    return inside;
}

WindowHit WindowNode::HitTest(const wxPoint& point) {
    if (!Contains(point)) return WindowHit();
    for (WindowNode& child : children) {
        WindowHit hit = child.HitTest(point);
        if (hit.node) return hit;
    }
    return WindowHit{this, inClient};
}

wxRect WindowNode::GetCaptureRect(bool clientArea) const {
    if (!clientArea) return rect;
    return wxRect(windowOrigin + clientRect.GetPosition(), clientRect.GetSize()).Intersect(rect);
}

void CaptureController::BuildWindowTree() {
    platform::Platform& system = platform::Get();
    root.ReadFacts(system.DesktopWindow());
    for (platform::WindowHandle window : system.TopLevelWindows()) {
        if (!system.IsWindowVisible(window)) continue;
        WindowNode node;
        if (!node.ReadFacts(window)) continue;
        node.ReadRegion();
        root.children.push_back(node);
    }
    for (WindowNode& node : root.children) node.CollectChildren();
}
