// X display connection of the X11 platform and the extensions its server offers; the
// operations live in X11*.cpp by group.
#include "platform/X11Platform.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

namespace platform {
namespace {

// Asks the server once for each connection; with a null display every flag stays false.
X11Platform::Extensions QueryExtensions(Display* display) {
    X11Platform::Extensions found;
    if (!display) return found;
    int event = 0, error = 0, major = 0, minor = 0;
    found.sharedMemory = XShmQueryExtension(display);
    Bool pixmaps = False;
    // Shared pixmaps count only when MIT-SHM is present, the server offers pixmaps and their
    // format is ZPixmap.
    found.sharedPixmaps = found.sharedMemory &&
                          XShmQueryVersion(display, &major, &minor, &pixmaps) && pixmaps &&
                          XShmPixmapFormat(display) == ZPixmap;
    found.shape = XShapeQueryExtension(display, &event, &error);
    found.fixes = XFixesQueryExtension(display, &event, &error);
    found.test = XTestQueryExtension(display, &event, &error, &major, &minor);
    // The event base is kept because XDamage notifications arrive with type numbers offset from
    // it.
    found.damage = XDamageQueryExtension(display, &found.damageEventBase, &error);
    return found;
}

}  // namespace

X11Platform::X11Platform() = default;

// Only a connection this platform opened itself is closed; the toolkit's display is left to the
// toolkit.
X11Platform::~X11Platform() {
    if (hotKeyFilterInstalled) RemoveHotKeyFilter();
    if (ownDisplay) XCloseDisplay(ownDisplay);
}

Display* X11Platform::XDisplay() {
    Display* display = nullptr;
    GdkDisplay* gdk = gdk_display_get_default();
    if (gdk && GDK_IS_X11_DISPLAY(gdk)) {
        display = GDK_DISPLAY_XDISPLAY(gdk);
    } else {
        // Opening is tried only once: after a failure, every later call returns null without
        // retrying.
        if (!triedOwnDisplay) {
            triedOwnDisplay = true;
            ownDisplay = XOpenDisplay(nullptr);
        }
        display = ownDisplay;
    }
    // Extensions are queried again whenever the connection changes, such as when the toolkit's
    // display appears after our own was used.
    if (display != extensionsOf) {
        extensions = QueryExtensions(display);
        extensionsOf = display;
    }
    return display;
}

const X11Platform::Extensions& X11Platform::ServerExtensions() {
    // Called only for its side effect of refreshing `extensions` for the current connection.
    XDisplay();
    return extensions;
}

}  // namespace platform
