// Snapshot of the visible windows: the desktop as root, top-level windows and their children.
#pragma once

#include <wx/gdicmn.h>
#include <wx/region.h>
#include <wx/string.h>

#include <vector>

#include "platform/Platform.h"

struct ScrollFacts {
    int min = 0;
    int max = 0;
    unsigned page = 0;
    int pos = 0;
};

class WindowNode;

struct WindowHit {
    WindowNode* node = nullptr;
    bool inClient = false;
    // The point picked, in screen pixels; a scrolling capture scrolls what lies there.
    // Outside the window's page area its middle counts instead.
    wxPoint point{-1, -1};
};

class WindowNode {
public:
    platform::WindowHandle hwnd = 0;
    wxRect rect;
    wxPoint windowOrigin;
    wxRect clientRect;  // x, y relative to windowOrigin
    wxRegion region;    // screen pixels; empty unless a complex top-level shape (shared on copy)
    bool hasRegion = false;
    ScrollFacts vScroll;
    std::vector<WindowNode> children;
    int lineHeight = 0;
    wxString className;
    int scrollBarAllowance = 0;
    bool inClient = false;
    bool deferred = false;

    // Takes the window's own facts (its children are left to CollectChildren).
    void TakeFacts(const platform::Platform::WindowFacts& facts);
    // A top-level window's complex shape becomes its region.
    void TakeRegion(const platform::Platform::WindowFacts& facts);
    // The children of `facts`, at every depth, clipped to this window.
    void CollectChildren(const platform::Platform::WindowFacts& facts);
    bool Contains(const wxPoint& point);
    WindowHit HitTest(const wxPoint& point);
    wxRect GetCaptureRect(bool clientArea) const;

    // Scrolling capture (message method).
    void DetectLineHeight();
    bool ProbeLineHeight(int n);
    wxRect GetScrollExtent();
};
