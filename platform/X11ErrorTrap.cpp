// X error traps: GDK's own on the toolkit's display, a process-wide handler on ours.
#include "platform/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

namespace platform {
namespace {

int depth = 0;
int errors = 0;
XErrorHandler previous = nullptr;

int CountError(Display*, XErrorEvent*) {
    ++errors;
    return 0;
}

GdkDisplay* GdkDisplayOf(Display* display) {
    GdkDisplay* gdk = gdk_display_get_default();
    if (gdk && GDK_IS_X11_DISPLAY(gdk) && GDK_DISPLAY_XDISPLAY(gdk) == display) return gdk;
    return nullptr;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display(display) {
    if (!display) return;
    if (GdkDisplay* gdk = GdkDisplayOf(display)) {
        gdk_x11_display_error_trap_push(gdk);
        gdkTrap = true;
        return;
    }
    if (depth++ == 0) {
        XSync(display, False);  // errors of earlier requests are not ours
        errors = 0;
        previous = XSetErrorHandler(CountError);
    }
}

X11ErrorTrap::~X11ErrorTrap() {
    if (!display) return;
    if (gdkTrap) {
        gdk_x11_display_error_trap_pop_ignored(GdkDisplayOf(display));
        return;
    }
    if (--depth == 0) {
        XSync(display, False);
        XSetErrorHandler(previous);
        previous = nullptr;
    }
}

bool X11ErrorTrap::Failed() {
    if (!display) return true;
    if (gdkTrap) {
        GdkDisplay* gdk = GdkDisplayOf(display);
        // Popping answers the question; push again so the trap stays for the rest.
        const bool failed = gdk_x11_display_error_trap_pop(gdk) != 0;
        gdk_x11_display_error_trap_push(gdk);
        return failed;
    }
    // After a request with a reply every earlier error has arrived already.
    if (NextRequest(display) - 1 > LastKnownRequestProcessed(display)) XSync(display, False);
    const bool failed = errors != 0;
    errors = 0;
    return failed;
}

}  // namespace platform
