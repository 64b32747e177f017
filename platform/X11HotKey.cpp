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

#include <map>

#include "platform/HotKeySymbols.h"
#include "platform/X11Platform.h"

namespace platform {
namespace {

// One registered hot key: the grabbed key code with its modifier mask.
struct HotKeyGrab {
    KeyCode keycode = 0;
    unsigned int modifiers = 0;
    std::function<void()> onPress;
};

struct HotKeyState {
    Display* display = nullptr;
    std::map<int, HotKeyGrab> grabs;
    bool filterInstalled = false;
};

HotKeyState& HotKeys() {
    static HotKeyState state;
    return state;
}

// Collects the errors of the requests made while it lives; the server reports them
// only after the XSync in Failed().
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display(display) {
        XSync(display, False);  // earlier errors belong to their own handlers
        errorCode = 0;
        previous = XSetErrorHandler(&ErrorTrap::Handle);
    }
    ~ErrorTrap() {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    int Failed() {
        XSync(display, False);
        return errorCode;
    }

private:
    static int Handle(Display*, XErrorEvent* error) {
        if (!errorCode) errorCode = error->error_code;
        return 0;
    }
    static int errorCode;
    Display* display;
    XErrorHandler previous;
};
int ErrorTrap::errorCode = 0;

// The modifier bit that the Num Lock key sets on this server (0 when none).
unsigned int NumLockMask(Display* display) {
    unsigned int mask = 0;
    KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return 0;
    for (int modifier = 0; modifier < 8 && numLock; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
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

void Ungrab(Display* display, const HotKeyGrab& grab) {
    Window root = DefaultRootWindow(display);
    for (unsigned int variant : LockVariants(display, grab.modifiers))
        XUngrabKey(display, grab.keycode, variant, root);
    XFlush(display);
}

GdkFilterReturn FilterHotKey(GdkXEvent* native, GdkEvent*, gpointer) {
    auto* event = static_cast<XEvent*>(native);
    if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
    HotKeyState& state = HotKeys();
    if (!state.display || event->xkey.window != DefaultRootWindow(state.display))
        return GDK_FILTER_CONTINUE;
    unsigned int relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
    for (auto& entry : state.grabs) {
        HotKeyGrab& grab = entry.second;
        if (event->xkey.keycode != grab.keycode || (event->xkey.state & relevant) != grab.modifiers)
            continue;
        if (event->type == KeyPress) {
            // Copied: the handler may unregister (and so destroy) this grab.
            auto onPress = grab.onPress;
            if (onPress) onPress();
        }
        return GDK_FILTER_REMOVE;
    }
    return GDK_FILTER_CONTINUE;
}

Window TopLevelXWindow(wxWindow* window) {
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow)) return 0;
    return GDK_WINDOW_XID(gdkWindow);
}

// The window's ancestor just below the root: the frame the window manager made, or
// the window itself while it is not managed. 0 when the window is gone.
Window FrameOf(Display* display, Window window) {
    Window current = window;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return current;
        current = parent;
    }
}

}  // namespace

bool X11Platform::RegisterHotKey(int id, int modifiers, int code, std::function<void()> onPress) {
    Display* display = XDisplay();
    if (!display || !gdk_display_get_default()) return false;
    UnregisterHotKey(id);
    KeySym keysym = HotKeyKeySym(code);
    KeyCode keycode = keysym ? XKeysymToKeycode(display, keysym) : 0;
    if (!keycode) return false;

    HotKeyGrab grab{keycode, HotKeyModifierMask(modifiers), std::move(onPress)};
    Window root = DefaultRootWindow(display);
    {
        ErrorTrap trap(display);
        for (unsigned int variant : LockVariants(display, grab.modifiers))
            XGrabKey(display, keycode, variant, root, False, GrabModeAsync, GrabModeAsync);
        if (trap.Failed()) {
            // Another client holds the combination; release the variants we got.
            Ungrab(display, grab);
            return false;
        }
    }
    HotKeyState& state = HotKeys();
    state.display = display;
    state.grabs[id] = std::move(grab);
    if (!state.filterInstalled) {
        gdk_window_add_filter(nullptr, &FilterHotKey, nullptr);
        state.filterInstalled = true;
    }
    return true;
}

bool X11Platform::UnregisterHotKey(int id) {
    HotKeyState& state = HotKeys();
    auto found = state.grabs.find(id);
    if (found == state.grabs.end()) return false;
    {
        ErrorTrap trap(state.display);
        Ungrab(state.display, found->second);
    }
    state.grabs.erase(found);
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
            ErrorTrap trap(display);
            Window frame = FrameOf(display, window);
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
    context->SetAntialiasMode(wxANTIALIAS_NONE);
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
