/* Times one capture request by hot key until the selection overlay is on the screen:
 *   overlay_probe TITLE
 * Presses Print through XTest, then polls until a viewable top-level window titled
 * TITLE exists ("mapped") and until its tip box shows in the upper-left corner
 * ("painted": the overlay has drawn the frozen screen and the tip). Prints both times in
 * milliseconds, then presses Escape and waits for the overlay to go. Exit status 1 when
 * a step does not happen within 30 seconds. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int Titled(Display* d, Window w, const char* title) {
    char* name = NULL;
    int same = XFetchName(d, w, &name) && name && strcmp(name, title) == 0;
    if (name) XFree(name);
    return same;
}

/* A viewable window titled `title` among the root's children and their children (the
 * window manager's frames hold the clients). */
static int OverlayShown(Display* d, const char* title) {
    Window root = DefaultRootWindow(d), parent, *top = NULL, *inner = NULL;
    unsigned n = 0, m = 0;
    int found = 0;
    if (!XQueryTree(d, root, &root, &parent, &top, &n)) return 0;
    for (unsigned i = n; i-- > 0 && !found;) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, top[i], &a) || a.map_state != IsViewable) continue;
        if (Titled(d, top[i], title)) {
            found = 1;
            break;
        }
        if (!XQueryTree(d, top[i], &root, &parent, &inner, &m)) continue;
        for (unsigned j = 0; j < m && !found; ++j)
            found = Titled(d, inner[j], title) && XGetWindowAttributes(d, inner[j], &a) &&
                    a.map_state == IsViewable;
        if (inner) XFree(inner);
    }
    if (top) XFree(top);
    return found;
}

/* The tip box's pale yellow just inside its black outline. */
static int TipShown(Display* d) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), 2, 2, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return p == ((250ul << 16) | (241ul << 8) | 195ul);
}

static void Press(Display* d, KeySym key) {
    KeyCode code = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

static int ErrorIgnored(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0; /* windows come and go while the tree is walked */
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: overlay_probe TITLE\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    XSetErrorHandler(ErrorIgnored);
    if (OverlayShown(d, argv[1])) {
        fprintf(stderr, "an overlay is open already\n");
        return 1;
    }
    /* Windows mapped anywhere on the screen are reported as events: the tree is walked
     * only after one was, so that the probe's own requests keep the display server (which
     * the program needs) as little busy as possible. */
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const double start = Now();
    Press(d, XK_Print);
    double mapped = -1, painted = -1, walked = start;
    int changed = 0;
    while (painted < 0) {
        const double t = Now();
        if (t - start > 30000) {
            fprintf(stderr, "no overlay (mapped %.1f)\n", mapped);
            return 1;
        }
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            changed |= event.type == MapNotify || event.type == ReparentNotify;
        }
        /* Also every 50 ms, in case a window manager mapped it where no event reaches. */
        if (mapped < 0 && (changed || t - walked > 50)) {
            changed = 0;
            walked = t;
            if (OverlayShown(d, argv[1])) mapped = t - start;
        }
        if (mapped >= 0 && TipShown(d)) painted = Now() - start;
        if (painted < 0) usleep(1000);
    }
    printf("%.1f %.1f\n", mapped, painted);
    fflush(stdout);
    Press(d, XK_Escape);
    const double end = Now();
    while (OverlayShown(d, argv[1])) {
        if (Now() - end > 30000) {
            fprintf(stderr, "the overlay did not close\n");
            return 1;
        }
        usleep(5000);
    }
    XCloseDisplay(d);
    return 0;
}
