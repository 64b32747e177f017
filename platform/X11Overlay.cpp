// Overlay support on X11: where the input focus is, and taking it back (through the
// window manager, then directly).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "platform/X11Platform.h"

namespace platform {
namespace {
// Traps X errors on the toolkit's connection while it lives (a window that vanished
// between the question and the answer must not end the program).
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : gdk(gdk_x11_lookup_xdisplay(display)) {
        if (gdk) gdk_x11_display_error_trap_push(gdk);
    }
    ~ErrorTrap() {
        if (gdk) gdk_x11_display_error_trap_pop_ignored(gdk);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    GdkDisplay* gdk;
};
}  // namespace

Platform::FocusPlace X11Platform::InputFocusOf(WindowHandle window) {
    Display* display = XDisplay();
    if (!display || !window) return FocusPlace::Nowhere;
    ErrorTrap trap(display);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return FocusPlace::Nowhere;
    // The focus may sit on a window inside ours; walk up to the root.
    Window current = focus;
    for (int depth = 0; depth < 64 && current != None; ++depth) {
        if (current == window) return FocusPlace::Here;
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (current == root) break;
        current = parent;
    }
    return FocusPlace::Elsewhere;
}

void X11Platform::TakeInputFocus(WindowHandle window) {
    Display* display = XDisplay();
    if (!display || !window) return;
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    Window root = attributes.root;
    // Ask the window manager first (it raises the frame and marks the window active),
    // as a pager would, so that focus-stealing prevention does not refuse it.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(display, window);
    if (attributes.map_state == IsViewable)
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

}  // namespace platform
