// X display connection of the X11 platform; the operations live in X11*.cpp by group.
#include "platform/X11Platform.h"

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

namespace platform {

X11Platform::X11Platform() = default;

X11Platform::~X11Platform() {
    if (ownDisplay) XCloseDisplay(ownDisplay);
}

Display* X11Platform::XDisplay() {
    GdkDisplay* gdk = gdk_display_get_default();
    if (gdk && GDK_IS_X11_DISPLAY(gdk)) return GDK_DISPLAY_XDISPLAY(gdk);
    if (!triedOwnDisplay) {
        triedOwnDisplay = true;
        ownDisplay = XOpenDisplay(nullptr);
    }
    return ownDisplay;
}

}  // namespace platform
