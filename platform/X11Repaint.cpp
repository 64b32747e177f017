// Waiting for repaints on X11: the damage of the root window, which reports drawing in
// every window on the screen, read on a connection of our own; and where our tray
// icon is.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <poll.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"

namespace platform {

class X11Platform::RepaintWatch {
public:
    Display* display = nullptr;
    int damageEvent = 0;
    Damage damage = 0;
};

void X11Platform::Free(RepaintWatch* watch) {
    if (watch && watch->display) XCloseDisplay(watch->display);
    delete watch;
}

void X11Platform::WatchRepaints() {
    Display* main = XDisplay();
    if (!main) return;
    if (!repaintWatch) {
        repaintWatch.reset(new RepaintWatch);
        repaintWatch->display = XOpenDisplay(DisplayString(main));
        int error = 0;
        if (repaintWatch->display &&
            !XDamageQueryExtension(repaintWatch->display, &repaintWatch->damageEvent, &error)) {
            XCloseDisplay(repaintWatch->display);
            repaintWatch->display = nullptr;
        }
    }
    Display* display = repaintWatch->display;
    if (!display) return;
    X11ErrorTrap trap(display);
    if (repaintWatch->damage) XDamageDestroy(display, repaintWatch->damage);
    repaintWatch->damage =
        XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    if (trap.Failed()) repaintWatch->damage = 0;
    // Reports of an earlier watch, and the new object's first report of the whole screen,
    // are no repaint.
    XEvent event;
    while (XCheckTypedEvent(display, repaintWatch->damageEvent + XDamageNotify, &event)) {
    }
}

namespace {
// Reads the watch's damage reports until drawing has touched `places` and then stopped
// for quietMs, or until timeoutMs. Only `display` is used: another thread may run it.
void AwaitQuiet(Display* display, int damageEvent, const std::vector<wxRect>& places, int quietMs,
                int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Clock::time_point lastDrawn{};
    bool drawn = false;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify) continue;
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const wxRect area(notify.area.x, notify.area.y, notify.area.width, notify.area.height);
            if (std::any_of(places.begin(), places.end(),
                            [&](const wxRect& place) { return place.Intersects(area); })) {
                drawn = true;
                lastDrawn = Clock::now();
            }
        }
        const auto now = Clock::now();
        const auto until =
            drawn ? std::min(deadline, lastDrawn + std::chrono::milliseconds(quietMs)) : deadline;
        if (now >= until) break;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        poll(&fd, 1, int(wait.count()) + 1);
    }
}

std::vector<wxRect> Rectangles(const wxRegion& region) {
    std::vector<wxRect> rectangles;
    for (wxRegionIterator it(region); it; ++it) rectangles.push_back(it.GetRect());
    return rectangles;
}
}  // namespace

void X11Platform::WaitRepainted(const wxRegion& uncovered, int quietMs, int timeoutMs) {
    WaitRepaintedWhile(uncovered, quietMs, timeoutMs, nullptr);
}

void X11Platform::WaitRepaintedWhile(const wxRegion& uncovered, int quietMs, int timeoutMs,
                                     const std::function<void()>& meanwhile) {
    RepaintWatch* watch = repaintWatch.get();
    const bool watching = watch && watch->display && watch->damage;
    if (uncovered.IsEmpty()) {
        // Nothing to wait for; the watch ends.
        if (meanwhile) meanwhile();
    } else if (!watching) {
        if (meanwhile) meanwhile();
        wxMilliSleep(timeoutMs);
    } else {
        // Our own requests that took windows away reach the server first.
        if (Display* main = XDisplay()) XSync(main, False);
        if (meanwhile) {
            // The watch's connection is read on a thread of its own meanwhile; nothing else
            // uses it until the thread ends.
            std::thread waiter(AwaitQuiet, watch->display, watch->damageEvent,
                               Rectangles(uncovered), quietMs, timeoutMs);
            struct Join {
                std::thread& thread;
                ~Join() { thread.join(); }
            } join{waiter};
            meanwhile();
        } else {
            AwaitQuiet(watch->display, watch->damageEvent, Rectangles(uncovered), quietMs,
                       timeoutMs);
        }
    }
    if (watching) {
        X11ErrorTrap trap(watch->display);
        XDamageDestroy(watch->display, watch->damage);
        watch->damage = 0;
    }
}

wxRect X11Platform::TrayIconArea() {
    Display* display = XDisplay();
    if (!display || !gdk_display_get_default()) return wxRect();
    // The toolkit shows a tray icon in a plug window that the tray embeds.
    wxRect area;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && area.IsEmpty(); item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (!GTK_IS_PLUG(widget) || !gtk_plug_get_embedded(GTK_PLUG(widget)) ||
            !gtk_widget_get_mapped(widget))
            continue;
        GdkWindow* window = gtk_widget_get_window(widget);
        if (!window || !GDK_IS_X11_WINDOW(window)) continue;
        X11ErrorTrap trap(display);
        XWindowAttributes attributes;
        Window child = None;
        int x = 0, y = 0;
        const Window id = GDK_WINDOW_XID(window);
        if (XGetWindowAttributes(display, id, &attributes) &&
            XTranslateCoordinates(display, id, attributes.root, 0, 0, &x, &y, &child) &&
            !trap.Failed())
            area = wxRect(x, y, attributes.width, attributes.height);
    }
    g_list_free(windows);
    return area;
}

}  // namespace platform
