// The window tree on X11: EWMH stacking list, window manager frames, WM_CLASS and shapes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"

namespace platform {
namespace {

// A window list property (such as _NET_CLIENT_LIST_STACKING) of `window`.
std::vector<WindowHandle> ReadWindowList(Display* display, Window window, const char* name) {
    std::vector<WindowHandle> list;
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return list;
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    X11ErrorTrap trap(display);
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data) == Success &&
        data && type == XA_WINDOW && format == 32) {
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        list.assign(windows, windows + count);
    }
    if (data) XFree(data);
    return list;
}

// Window managers mark the application windows they manage with WM_STATE.
bool IsClientWindow(Display* display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", True);
    if (wmState == None) return false;
    Atom type = None;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    X11ErrorTrap trap(display);
    XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format,
                       &count, &remaining, &data);
    if (data) XFree(data);
    return !trap.Failed() && type != None;
}

// Children of `window`, bottom of the stacking order first; `parent` receives its parent.
std::vector<Window> QueryTree(Display* display, Window window, Window* parent = nullptr) {
    std::vector<Window> list;
    Window rootReturn, parentReturn;
    Window* children = nullptr;
    unsigned count = 0;
    X11ErrorTrap trap(display);
    if (XQueryTree(display, window, &rootReturn, &parentReturn, &children, &count) &&
        !trap.Failed()) {
        list.assign(children, children + count);
        if (parent) *parent = parentReturn;
    } else if (parent) {
        *parent = None;
    }
    if (children) XFree(children);
    return list;
}

// The managed client inside a frame (a child of the root): the frame itself when it is
// not a window manager frame (an unmanaged window, no window manager).
Window ClientInside(Display* display, Window frame) {
    std::vector<Window> level{frame};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window window : level) {
            if (IsClientWindow(display, window)) return window;
            for (Window child : QueryTree(display, window)) next.push_back(child);
        }
        level.swap(next);
    }
    return frame;
}

// The window's inside area in root coordinates, with its attributes.
bool InnerGeometry(Display* display, Window window, XWindowAttributes& attributes, int& x, int& y) {
    Window child;
    X11ErrorTrap trap(display);
    return XGetWindowAttributes(display, window, &attributes) &&
           XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) &&
           !trap.Failed();
}

// The window's whole rectangle, border included, in root coordinates.
bool OuterRect(Display* display, Window window, wxRect& rect) {
    XWindowAttributes attributes;
    int x, y;
    if (!InnerGeometry(display, window, attributes, x, y)) return false;
    const int border = attributes.border_width;
    rect = wxRect(x - border, y - border, attributes.width + 2 * border,
                  attributes.height + 2 * border);
    return true;
}

}  // namespace

WindowHandle X11Platform::DesktopWindow() {
    Display* display = XDisplay();
    return display ? DefaultRootWindow(display) : 0;
}

std::vector<WindowHandle> X11Platform::TopLevelWindows() {
    Display* display = XDisplay();
    if (!display) return {};
    const Window root = DefaultRootWindow(display);
    std::vector<WindowHandle> windows = ReadWindowList(display, root, "_NET_CLIENT_LIST_STACKING");
    if (windows.empty()) {
        // No EWMH window manager: the root's children are the top-level windows.
        for (Window frame : QueryTree(display, root))
            windows.push_back(ClientInside(display, frame));
    }
    std::reverse(windows.begin(), windows.end());  // both lists are bottom first
    return windows;
}

std::vector<WindowHandle> X11Platform::ChildWindows(WindowHandle parent) {
    Display* display = XDisplay();
    if (!display || !parent) return {};
    std::vector<Window> children = QueryTree(display, parent);
    return std::vector<WindowHandle>(children.rbegin(), children.rend());
}

bool X11Platform::IsWindowVisible(WindowHandle window) {
    Display* display = XDisplay();
    if (!display || !window) return false;
    XWindowAttributes attributes;
    X11ErrorTrap trap(display);
    return XGetWindowAttributes(display, window, &attributes) && !trap.Failed() &&
           attributes.map_state == IsViewable;
}

WindowHandle X11Platform::OuterWindow(WindowHandle window) {
    Display* display = XDisplay();
    const Window root = DefaultRootWindow(display);
    if (window == root || !IsClientWindow(display, window)) return window;
    // A managed window sits inside its frame; the frame is the root's child above it.
    Window current = window;
    for (int depth = 0; depth < 16; ++depth) {
        Window parent = None;
        QueryTree(display, current, &parent);
        if (parent == None) return window;
        if (parent == root) return current;
        current = parent;
    }
    return window;
}

bool X11Platform::GetWindowRect(WindowHandle window, wxRect& rect) {
    Display* display = XDisplay();
    if (!display || !window) return false;
    return OuterRect(display, OuterWindow(window), rect);
}

bool X11Platform::GetClientRect(WindowHandle window, wxRect& rect) {
    Display* display = XDisplay();
    if (!display || !window) return false;
    XWindowAttributes attributes;
    int x, y;
    if (!InnerGeometry(display, window, attributes, x, y)) return false;
    rect = wxRect(x, y, attributes.width, attributes.height);
    return true;
}

wxString X11Platform::WindowClassName(WindowHandle window) {
    Display* display = XDisplay();
    if (!display || !window) return wxString();
    XClassHint hint{nullptr, nullptr};
    X11ErrorTrap trap(display);
    wxString name;
    if (XGetClassHint(display, window, &hint) && !trap.Failed() && hint.res_class)
        name = wxString(hint.res_class, wxConvISO8859_1);  // WM_CLASS is Latin-1 text
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return name;
}

long X11Platform::WindowStyle(WindowHandle) {
    return 0;
}

bool X11Platform::GetVerticalScroll(WindowHandle, int&, int&, unsigned&, int&) {
    return false;  // X11 has no standard scroll facts for a window
}

int X11Platform::VerticalScrollBarWidth() {
    return std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X));
}

Platform::ShapeKind X11Platform::GetWindowShape(WindowHandle window, wxRegion& shape) {
    Display* display = XDisplay();
    int eventBase, errorBase;
    if (!display || !window || !XShapeQueryExtension(display, &eventBase, &errorBase))
        return ShapeKind::NoShape;
    // The frame carries the shape of a shaped client together with its decorations.
    const Window outer = OuterWindow(window);
    XWindowAttributes attributes;
    int boundingShaped = 0, clipShaped = 0, bx, by, cx, cy;
    unsigned bw, bh, cw, ch;
    X11ErrorTrap trap(display);
    if (!XGetWindowAttributes(display, outer, &attributes) ||
        !XShapeQueryExtents(display, outer, &boundingShaped, &bx, &by, &bw, &bh, &clipShaped, &cx,
                            &cy, &cw, &ch) ||
        trap.Failed() || !boundingShaped)
        return ShapeKind::NoShape;
    int count = 0, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, outer, ShapeBounding, &count, &ordering);
    if (trap.Failed() || !rectangles || count == 0) {
        if (rectangles) XFree(rectangles);
        return ShapeKind::NoShape;
    }
    // Shape rectangles are relative to the inside of the border; ours to its outside.
    const int border = attributes.border_width;
    shape.Clear();
    for (int i = 0; i < count; ++i)
        shape.Union(rectangles[i].x + border, rectangles[i].y + border, rectangles[i].width,
                    rectangles[i].height);
    XFree(rectangles);
    return count == 1 ? ShapeKind::SimpleShape : ShapeKind::ComplexShape;
}

}  // namespace platform
