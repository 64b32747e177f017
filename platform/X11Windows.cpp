// The window tree on X11: EWMH stacking list, window manager frames, WM_CLASS and shapes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/DeskGeometry.h"
#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"
#include "platform/X11Support.h"

namespace platform {
namespace {

// A window list property (such as _NET_CLIENT_LIST_STACKING) of `window`.
std::vector<WindowHandle> ReadWindowList(Display* display, Window window, const char* name) {
    std::vector<WindowHandle> list;
    WindowProperty property;
    if (ReadProperty(display, window, XInternAtom(display, name, True), XA_WINDOW, 1 << 16,
                     property) &&
        property.data && property.type == XA_WINDOW && property.format == 32) {
        const auto* windows = reinterpret_cast<const unsigned long*>(property.data.get());
        list.assign(windows, windows + property.count);
    }
    return list;
}

// The managed client inside a frame (a child of the root): the frame itself when it is
// not a window manager frame (an unmanaged window, no window manager).
Window ClientInside(Display* display, Window frame) {
    const Window client = ManagedWindowBelow(display, frame);
    return client ? client : frame;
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

// The invisible margin (shadow) a window that draws its own decorations keeps around
// itself, as it announces it in _GTK_FRAME_EXTENTS; none when it announces nothing.
FrameExtents ShadowOf(Display* display, Window window) {
    FrameExtents extents;
    WindowProperty property;
    if (ReadProperty(display, window, XInternAtom(display, "_GTK_FRAME_EXTENTS", True), XA_CARDINAL,
                     4, property) &&
        property.data && property.type == XA_CARDINAL && property.format == 32 &&
        property.count == 4) {
        const auto* values = reinterpret_cast<const long*>(property.data.get());
        extents = FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                               static_cast<int>(values[2]), static_cast<int>(values[3])};
    }
    return extents;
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
        for (Window frame : ChildrenOf(display, root))
            windows.push_back(ClientInside(display, frame));
    }
    std::reverse(windows.begin(), windows.end());  // both lists are bottom first
    return windows;
}

std::vector<WindowHandle> X11Platform::ChildWindows(WindowHandle parent) {
    Display* display = XDisplay();
    if (!display || !parent) return {};
    std::vector<Window> children = ChildrenOf(display, parent);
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
    if (window == DefaultRootWindow(display) || !ReadWmState(display, window)) return window;
    // A managed window sits inside its frame; the frame is the root's child above it.
    const Window frame = TopLevelOf(display, window);
    return frame ? frame : window;
}

bool X11Platform::GetWindowRect(WindowHandle window, wxRect& rect) {
    Display* display = XDisplay();
    if (!display || !window) return false;
    if (!OuterRect(display, OuterWindow(window), rect)) return false;
    rect = VisibleWindowPart(rect, ShadowOf(display, window));
    return true;
}

bool X11Platform::GetClientRect(WindowHandle window, wxRect& rect) {
    Display* display = XDisplay();
    if (!display || !window) return false;
    XWindowAttributes attributes;
    int x, y;
    if (!InnerGeometry(display, window, attributes, x, y)) return false;
    rect = VisibleWindowPart(wxRect(x, y, attributes.width, attributes.height),
                             ShadowOf(display, window));
    return true;
}

wxString X11Platform::WindowClassName(WindowHandle window) {
    Display* display = XDisplay();
    if (!display || !window) return wxString();
    XClassHint hint{nullptr, nullptr};
    X11ErrorTrap trap(display);
    const bool read = XGetClassHint(display, window, &hint) && !trap.Failed();
    XFreed<char> instanceName(hint.res_name), className(hint.res_class);
    // WM_CLASS is Latin-1 text.
    return read && className ? wxString(className.get(), wxConvISO8859_1) : wxString();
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
    if (!display || !window || !ServerExtensions().shape) return ShapeKind::NoShape;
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
    XFreed<XRectangle[]> rectangles(
        XShapeGetRectangles(display, outer, ShapeBounding, &count, &ordering));
    if (trap.Failed() || !rectangles || count == 0) return ShapeKind::NoShape;
    // Shape rectangles are relative to the inside of the border; ours to its outside,
    // less any shadow the window keeps around itself.
    const int border = attributes.border_width;
    wxRect whole, visible;
    int shiftX = border, shiftY = border;
    if (OuterRect(display, outer, whole) && GetWindowRect(window, visible)) {
        shiftX -= visible.x - whole.x;
        shiftY -= visible.y - whole.y;
    }
    shape.Clear();
    for (int i = 0; i < count; ++i)
        shape.Union(rectangles[i].x + shiftX, rectangles[i].y + shiftY, rectangles[i].width,
                    rectangles[i].height);
    return count == 1 ? ShapeKind::SimpleShape : ShapeKind::ComplexShape;
}

}  // namespace platform
