// The window tree: building it from the platform's facts, hit tests and capture rectangles.
#include "capture/WindowNode.h"

#include <algorithm>

#include "capture/CaptureController.h"

void WindowNode::TakeFacts(const platform::Platform::WindowFacts& facts) {
    children.clear();
    hwnd = facts.window;
    if (!facts.hasRect) return;
    className = facts.className.Left(99);
    scrollBarAllowance = 0;
    deferred = false;
    if (className == "Internet Explorer_Server")
        scrollBarAllowance = platform::Get().VerticalScrollBarWidth() + 2;
    else if (className == "Button" && (facts.style & 7) != 0)
        deferred = true;

    vScroll = ScrollFacts();
    if (facts.hasScroll)
        vScroll = ScrollFacts{facts.scrollMin, facts.scrollMax, facts.scrollPage, facts.scrollPos};

    rect = facts.rect;
    windowOrigin = facts.rect.GetPosition();
    clientRect = facts.hasClientRect
                     ? wxRect(facts.clientRect.x - rect.x, facts.clientRect.y - rect.y,
                              facts.clientRect.width, facts.clientRect.height)
                     : wxRect();
}

void WindowNode::TakeRegion(const platform::Platform::WindowFacts& facts) {
    if (!hwnd || facts.shapeKind != platform::Platform::ShapeKind::ComplexShape ||
        facts.shape.IsEmpty())
        return;
    wxRegion shape = facts.shape;
    shape.Offset(windowOrigin.x, windowOrigin.y);
    region = shape;
    hasRegion = true;
    rect = shape.GetBox();
}

void WindowNode::CollectChildren(const platform::Platform::WindowFacts& facts) {
    // Each node with the facts of its own children.
    std::vector<std::pair<WindowNode, const platform::Platform::WindowFacts*>> found;
    for (const platform::Platform::WindowFacts& child : facts.children) {
        WindowNode node;
        node.TakeFacts(child);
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
        found.emplace_back(node, &child);
    }
    // Check boxes, radio buttons and group boxes go behind their siblings, so that a group
    // box never hides the controls it surrounds from the hit test.
    std::stable_partition(found.begin(), found.end(),
                          [](const auto& entry) { return !entry.first.deferred; });
    children.clear();
    for (auto& entry : found) {
        entry.first.deferred = false;
        children.push_back(std::move(entry.first));
    }
    for (size_t i = 0; i < children.size(); ++i) children[i].CollectChildren(*found[i].second);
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
    return WindowHit{this, inClient, point};
}

wxRect WindowNode::GetCaptureRect(bool clientArea) const {
    if (!clientArea) return rect;
    return wxRect(windowOrigin + clientRect.GetPosition(), clientRect.GetSize()).Intersect(rect);
}

void CaptureController::BuildWindowTree() {
    const platform::Platform::WindowFacts desktop = platform::Get().ReadWindowTree();
    root.TakeFacts(desktop);
    for (const platform::Platform::WindowFacts& window : desktop.children) {
        WindowNode node;
        node.TakeFacts(window);
        node.TakeRegion(window);
        root.children.push_back(node);
    }
    for (size_t i = 0; i < root.children.size(); ++i)
        root.children[i].CollectChildren(desktop.children[i]);
}
