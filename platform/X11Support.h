// Small pieces the X11 files share: holders for what Xlib allocates, reading a property,
// WM_STATE, walking up and down the window tree, and the EWMH activation request.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

namespace platform {

// Data that Xlib hands over to be released with XFree.
struct XFreeDeleter {
    void operator()(void* data) const {
        if (data) XFree(data);
    }
};
template <typename T>
using XFreed = std::unique_ptr<T, XFreeDeleter>;

struct XModifierKeymapDeleter {
    void operator()(XModifierKeymap* map) const {
        if (map) XFreeModifiermap(map);
    }
};
using ModifierKeymapHolder = std::unique_ptr<XModifierKeymap, XModifierKeymapDeleter>;

// An XImage; with sharedData its pixels belong to a shared-memory segment and stay.
class XImageHolder {
public:
    XImageHolder(XImage* image, bool sharedData) : image(image), sharedData(sharedData) {}
    ~XImageHolder() {
        if (!image) return;
        if (sharedData) image->data = nullptr;
        XDestroyImage(image);
    }
    XImageHolder(const XImageHolder&) = delete;
    XImageHolder& operator=(const XImageHolder&) = delete;
    XImage* const image;

private:
    const bool sharedData;
};

// One window property as the server sent it.
struct WindowProperty {
    Atom type = None;  // None: the window has no such property
    int format = 0;
    unsigned long count = 0;
    XFreed<unsigned char> data;
};
// Reads up to `longs` 32-bit units of the property (of any type when `type` is
// AnyPropertyType). False when the request failed (the window is gone, say).
bool ReadProperty(Display* display, Window window, Atom property, Atom type, long longs,
                  WindowProperty& out);

// Window managers put WM_STATE on the application windows they manage. True when the
// window has it; `state` (optional) gets its first value, WithdrawnState when unreadable.
bool ReadWmState(Display* display, Window window, long* state = nullptr);

// `window` and its ancestors, the window first and the root last. It ends early, without
// the root, when a window on the way is gone; `reachedRoot` tells which.
std::vector<Window> Ancestry(Display* display, Window window, bool* reachedRoot = nullptr);

// Children of `window`, bottom of the stacking order first; none when it is gone.
std::vector<Window> ChildrenOf(Display* display, Window window);

// The first window the window manager manages (with WM_STATE) at or below `window`,
// breadth first; None when there is none among the first 256 looked at.
Window ManagedWindowBelow(Display* display, Window window);

// The window's ancestor just below the root (the window manager's frame, or the window
// itself while it is unmanaged); 0 when the window is gone or is the root.
Window TopLevelOf(Display* display, Window window);

// Asks the window manager to activate `window` (_NET_ACTIVE_WINDOW), as a pager would:
// source 2 marks a request on the user's behalf, which focus-stealing prevention grants.
void RequestActivation(Display* display, Window root, Window window);

}  // namespace platform
