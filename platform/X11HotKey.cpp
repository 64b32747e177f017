// The global hot key (a passive key grab on the root window), waiting for a window
// to leave the screen, and self-painting native controls.
#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/dc.h>  // dcgraph.h needs the configuration first
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/HotKeySymbols.h"
#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"
#include "platform/X11Support.h"

namespace platform {
namespace {

// The modifier bit that the Num Lock key sets on this server (0 when none).
unsigned int NumLockMask(Display* display) {
    unsigned int mask = 0;
    KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    ModifierKeymapHolder map(XGetModifierMapping(display));
    if (!map) return 0;
    for (int modifier = 0; modifier < 8 && numLock; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask = 1u << modifier;
        }
    }
    return mask;
}

// The same combination with every mix of the lock keys, which the server counts as
// different modifiers.
std::vector<unsigned int> LockVariants(Display* display, unsigned int modifiers) {
    unsigned int numLock = NumLockMask(display);
    std::vector<unsigned int> variants = {modifiers, modifiers | LockMask};
    if (numLock) {
        variants.push_back(modifiers | numLock);
        variants.push_back(modifiers | numLock | LockMask);
    }
    return variants;
}

Window TopLevelXWindow(wxWindow* window) {
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow)) return 0;
    return GDK_WINDOW_XID(gdkWindow);
}

}  // namespace

struct HotKeyFilter {
    // A press of a key that is held down: the server's autorepeat. With detectable
    // autorepeat (the toolkit asks for it) repeats come as presses without releases;
    // without it, as a release and a press with the same time stamp. A press long after
    // the last one is a new one even when its release went unseen.
    static bool IsAutoRepeat(const X11Platform::HotKeyGrab& grab, const XKeyEvent& press) {
        if (press.time == grab.lastRelease && grab.lastRelease != 0) return true;
        constexpr Time longestRepeatGap = 2000;  // above any usual repeat delay
        return grab.down && press.time - grab.lastPress < longestRepeatGap;
    }

    static GdkFilterReturn Filter(GdkXEvent* native, GdkEvent*, gpointer data) {
        auto* event = static_cast<XEvent*>(native);
        auto& owner = *static_cast<X11Platform*>(data);
        if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
        if (!owner.hotKeyDisplay) return GDK_FILTER_CONTINUE;
        if (event->type == KeyRelease) {
            // The release ends the hold wherever it goes and whatever modifiers are
            // still held.
            for (auto& entry : owner.hotKeys)
                if (entry.second.keycode == event->xkey.keycode && entry.second.down) {
                    entry.second.down = false;
                    entry.second.lastRelease = event->xkey.time;
                }
        }
        if (event->xkey.window != DefaultRootWindow(owner.hotKeyDisplay))
            return GDK_FILTER_CONTINUE;
        unsigned int relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
        for (auto& entry : owner.hotKeys) {
            X11Platform::HotKeyGrab& grab = entry.second;
            if (event->xkey.keycode != grab.keycode ||
                (event->xkey.state & relevant) != grab.modifiers)
                continue;
            if (event->type == KeyPress) {
                const bool repeat = IsAutoRepeat(grab, event->xkey);
                grab.down = true;
                grab.lastPress = event->xkey.time;
                if (repeat) return GDK_FILTER_REMOVE;
                // Copied: the handler may unregister (and so destroy) this grab.
                auto onPress = grab.onPress;
                if (onPress) onPress();
            }
            return GDK_FILTER_REMOVE;
        }
        return GDK_FILTER_CONTINUE;
    }
};

void X11Platform::Ungrab(const HotKeyGrab& grab) {
    Window root = DefaultRootWindow(hotKeyDisplay);
    for (unsigned int variant : LockVariants(hotKeyDisplay, grab.modifiers))
        XUngrabKey(hotKeyDisplay, grab.keycode, variant, root);
    XFlush(hotKeyDisplay);
}

void X11Platform::RemoveHotKeyFilter() {
    gdk_window_remove_filter(nullptr, &HotKeyFilter::Filter, this);
    hotKeyFilterInstalled = false;
}

bool X11Platform::RegisterHotKey(int id, int modifiers, int code, std::function<void()> onPress) {
    Display* display = XDisplay();
    if (!display || !gdk_display_get_default()) return false;
    UnregisterHotKey(id);
    KeySym keysym = HotKeyKeySym(code);
    KeyCode keycode = keysym ? XKeysymToKeycode(display, keysym) : 0;
    if (!keycode) return false;

    HotKeyGrab grab{keycode, HotKeyModifierMask(modifiers), std::move(onPress)};
    Window root = DefaultRootWindow(display);
    hotKeyDisplay = display;
    {
        X11ErrorTrap trap(display);
        for (unsigned int variant : LockVariants(display, grab.modifiers))
            XGrabKey(display, keycode, variant, root, False, GrabModeAsync, GrabModeAsync);
        if (trap.Failed()) {
            // Another client holds the combination; release the variants we got.
            Ungrab(grab);
            return false;
        }
    }
    hotKeys[id] = std::move(grab);
    if (!hotKeyFilterInstalled) {
        gdk_window_add_filter(nullptr, &HotKeyFilter::Filter, this);
        hotKeyFilterInstalled = true;
    }
    return true;
}

bool X11Platform::UnregisterHotKey(int id) {
    auto found = hotKeys.find(id);
    if (found == hotKeys.end()) return false;
    {
        X11ErrorTrap trap(hotKeyDisplay);
        Ungrab(found->second);
    }
    hotKeys.erase(found);
    return true;
}

bool X11Platform::WaitWindowOffScreen(wxWindow* topLevel, int timeoutMs) {
    Display* display = XDisplay();
    Window window = TopLevelXWindow(topLevel);
    if (!display || !window) return true;
    wxLongLong deadline = wxGetLocalTimeMillis() + timeoutMs;
    for (;;) {
        bool gone = true;
        {
            X11ErrorTrap trap(display);
            Window frame = TopLevelOf(display, window);
            XWindowAttributes attributes;
            if (frame && XGetWindowAttributes(display, frame, &attributes) && !trap.Failed())
                gone = attributes.map_state != IsViewable;
        }
        if (gone) return true;
        if (wxGetLocalTimeMillis() >= deadline) return false;
        wxMilliSleep(5);
    }
}

namespace {
using PaintFunction = std::function<bool(wxDC&, int)>;

gboolean DrawControl(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* paint = static_cast<PaintFunction*>(data);
    GtkStateFlags flags = gtk_widget_get_state_flags(widget);
    int state = 0;
    if (flags & GTK_STATE_FLAG_ACTIVE) state |= Platform::PaintPressed;
    if (gtk_widget_has_focus(widget)) state |= Platform::PaintFocused;
    if (flags & GTK_STATE_FLAG_INSENSITIVE) state |= Platform::PaintDisabled;
    if (flags & GTK_STATE_FLAG_PRELIGHT) state |= Platform::PaintHovered;

    wxGraphicsContext* context =
        wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
    if (!context) return FALSE;
    // Pixel-exact drawing like a raster context: no smoothing, one-pixel lines on
    // pixel centres.
    context->SetAntialiasMode(wxANTIALIAS_NONE);
    context->EnableOffset(true);
    wxGCDC dc(context);
    return (*paint)(dc, state) ? TRUE : FALSE;
}

void FreePaint(gpointer data, GClosure*) {
    delete static_cast<PaintFunction*>(data);
}
}  // namespace

bool X11Platform::TakeOverPainting(wxWindow* control, std::function<bool(wxDC&, int)> paint) {
    GtkWidget* widget = control ? static_cast<GtkWidget*>(control->GetHandle()) : nullptr;
    if (!widget) return false;
    g_signal_connect_data(widget, "draw", G_CALLBACK(DrawControl),
                          new PaintFunction(std::move(paint)), &FreePaint, GConnectFlags(0));
    return true;
}

}  // namespace platform
