// The desk on X11: monitors as the toolkit sees them, in root pixels, the pointer,
// and a window that covers every monitor.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <cmath>

#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"

namespace platform {
namespace {
// The keyboard goes to the covering window while it is on the screen: the window
// manager, which does not know the window, would otherwise hand the focus to the
// window below it.
gboolean TakeKeyboard(GtkWidget* widget, GdkEvent*, gpointer) {
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) return FALSE;
    // The toolkit centres a dialog on its parent when it shows it; the root's corner
    // is the place.
    int x = 0, y = 0;
    gdk_window_get_position(window, &x, &y);
    if (x != 0 || y != 0) gdk_window_move(window, 0, 0);
    gdk_seat_grab(gdk_display_get_default_seat(gtk_widget_get_display(widget)), window,
                  GDK_SEAT_CAPABILITY_KEYBOARD, FALSE, nullptr, nullptr, nullptr, nullptr);
    return FALSE;
}

gboolean ReleaseKeyboard(GtkWidget* widget, GdkEvent*, gpointer) {
    gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
    return FALSE;
}
}  // namespace

std::vector<wxRect> X11Platform::Monitors() {
    std::vector<wxRect> monitors;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return monitors;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area;
        gdk_monitor_get_geometry(monitor, &area);
        // The toolkit reports monitors in its scaled pixels.
        const int scale = gdk_monitor_get_scale_factor(monitor);
        const wxRect rect(area.x * scale, area.y * scale, area.width * scale, area.height * scale);
        if (monitor == primary)
            monitors.insert(monitors.begin(), rect);
        else
            monitors.push_back(rect);
    }
    return monitors;
}

bool X11Platform::PointerPosition(wxPoint& position) {
    Display* display = XDisplay();
    if (!display) return false;
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask;
    X11ErrorTrap trap(display);
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                       &mask) ||
        trap.Failed())
        return false;
    position = wxPoint(rootX, rootY);
    return true;
}

bool X11Platform::PointerInWindow(wxWindow* window, wxPoint& device) {
    GdkWindow* drawing = window ? window->GTKGetDrawingWindow() : nullptr;
    if (!drawing) return false;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(drawing));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return false;
    // The toolkit keeps the server's device pixel as a fraction of its own unit here:
    // in the pointer event being handled, without asking the server, or else asked.
    double x = 0, y = 0;
    bool fromEvent = false;
    if (GdkEvent* event = gtk_get_current_event()) {
        const GdkEventType type = gdk_event_get_event_type(event);
        const bool pointerEvent = type == GDK_MOTION_NOTIFY || type == GDK_BUTTON_PRESS ||
                                  type == GDK_2BUTTON_PRESS || type == GDK_BUTTON_RELEASE;
        fromEvent = pointerEvent && gdk_event_get_window(event) == drawing &&
                    gdk_event_get_coords(event, &x, &y);
        gdk_event_free(event);
    }
    if (!fromEvent) gdk_window_get_device_position_double(drawing, pointer, &x, &y, nullptr);
    const int scale = gdk_window_get_scale_factor(drawing);
    device =
        wxPoint(static_cast<int>(std::lround(x * scale)), static_cast<int>(std::lround(y * scale)));
    return true;
}

bool X11Platform::MovePointer(const wxPoint& position) {
    Display* display = XDisplay();
    if (!display) return false;
    X11ErrorTrap trap(display);
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, position.x, position.y);
    return !trap.Failed();
}

bool X11Platform::CoverDesk(wxWindow* topLevel) {
    Display* display = XDisplay();
    auto* widget = topLevel ? static_cast<GtkWidget*>(topLevel->GetHandle()) : nullptr;
    if (!display || !widget || !GTK_IS_WINDOW(widget) || gtk_widget_get_mapped(widget))
        return false;
    gtk_widget_realize(widget);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) return false;
    // Window managers fit a full-screen window to one monitor; a window they do not
    // manage stays where it is put. It still takes the input focus when asked.
    gdk_window_set_override_redirect(window, TRUE);
    g_signal_connect(widget, "map-event", G_CALLBACK(TakeKeyboard), nullptr);
    g_signal_connect(widget, "unmap-event", G_CALLBACK(ReleaseKeyboard), nullptr);
    gtk_window_set_position(GTK_WINDOW(widget), GTK_WIN_POS_NONE);
    const int scale = gdk_window_get_scale_factor(window);
    const Screen* screen = DefaultScreenOfDisplay(display);
    // Toolkit pixels round up, so that an odd root size is still covered.
    topLevel->SetSize(0, 0, (WidthOfScreen(screen) + scale - 1) / scale,
                      (HeightOfScreen(screen) + scale - 1) / scale);
    return true;
}

}  // namespace platform
