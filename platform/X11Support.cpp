// Shared X11 pieces: property reads, WM_STATE, ancestry and children, the managed window
// below a frame, and the activation request.
#include "platform/X11Support.h"

#include <X11/Xutil.h>

#include <deque>

#include "platform/X11ErrorTrap.h"

namespace platform {

bool ReadProperty(Display* display, Window window, Atom property, Atom type, long longs,
                  WindowProperty& out) {
    // Reset first so that every false return leaves an empty property: type None, format 0, count
    // 0 and no data.
    out = WindowProperty();
    if (!display || !window || property == None) return false;
    X11ErrorTrap trap(display);
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, longs, False, type,
                                          &out.type, &out.format, &out.count, &remaining, &data);
    // The buffer is taken over before the status check, so whatever Xlib handed back is released
    // with XFree on both paths.
    out.data.reset(data);
    if (status != Success) {
        out = WindowProperty();
        return false;
    }
    return true;
}

bool ReadWmState(Display* display, Window window, long* state) {
    if (state) *state = WithdrawnState;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    WindowProperty property;
    // A successful read whose type is None means the window exists but has no WM_STATE, which
    // counts as unmanaged.
    if (!ReadProperty(display, window, wmState, AnyPropertyType, 2, property) ||
        property.type == None)
        return false;
    // Xlib delivers format-32 data as an array of C long, so the first element is read as a long
    // whatever the platform's long width.
    if (state && property.data && property.format == 32 && property.count >= 1)
        *state = reinterpret_cast<const long*>(property.data.get())[0];
    return true;
}

std::vector<Window> Ancestry(Display* display, Window window, bool* reachedRoot) {
    std::vector<Window> chain;
    bool complete = false;
    X11ErrorTrap trap(display);
    // Bounded: a window tree is never this deep, and a broken reply must not loop.
    for (Window at = window; at != None && chain.size() < 64;) {
        chain.push_back(at);
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        // XQueryTree fails once a window is gone; the chain then keeps what was gathered and
        // reachedRoot stays false.
        const Status ok = XQueryTree(display, at, &root, &parent, &children, &count);
        XFreed<Window[]> childList(children);
        if (!ok) break;
        // Only the root is its own root, so it ends the walk as the last element. A client C
        // inside frame F under root R gives {C, F, R}.
        if (at == root) {
            complete = true;
            break;
        }
        at = parent;
    }
    if (reachedRoot) *reachedRoot = complete;
    return chain;
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
    std::vector<Window> list;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    X11ErrorTrap trap(display);
    const Status ok = XQueryTree(display, window, &root, &parent, &children, &count);
    XFreed<Window[]> childList(children);
    if (ok) list.assign(children, children + count);
    return list;
}

Window ManagedWindowBelow(Display* display, Window window) {
    std::deque<Window> queue{window};
    // Breadth first, so the shallowest managed window wins, with siblings taken bottom of the
    // stacking order first; the 256 cap bounds a large subtree.
    for (int visited = 0; !queue.empty() && visited < 256; ++visited) {
        const Window at = queue.front();
        queue.pop_front();
        if (ReadWmState(display, at)) return at;
        const std::vector<Window> children = ChildrenOf(display, at);
        queue.insert(queue.end(), children.begin(), children.end());
    }
    return None;
}

Window TopLevelOf(Display* display, Window window) {
    bool reachedRoot = false;
    const std::vector<Window> chain = Ancestry(display, window, &reachedRoot);
    // For {C, F, R} this returns F; a chain holding only the root, or one cut short, yields None.
    if (!reachedRoot || chain.size() < 2) return None;
    return chain[chain.size() - 2];
}

void RequestActivation(Display* display, Window root, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0;
    // Sent to the root with the substructure masks so the window manager, which selects
    // SubstructureRedirect there, receives it.
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace platform
