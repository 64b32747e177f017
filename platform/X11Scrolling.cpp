// X11 scrolling: window focus, live grabs, key presses through XTest, and the scroll hook
// fed by the window's damage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"
#include "platform/X11Support.h"
#include "platform/hook/CapMSG.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The application's own top-level window for `window`, which may be the window
// manager's frame around it, the window itself or one of its children.
Window ClientWindow(Display* display, Window window) {
    // Up to the window just below the root (the frame, or an unmanaged window) ...
    bool reachedRoot = false;
    std::vector<Window> chain = Ancestry(display, window, &reachedRoot);
    if (reachedRoot && chain.size() > 1) chain.pop_back();  // the root itself is no client
    for (Window at : chain)
        if (ReadWmState(display, at)) return at;
    if (!reachedRoot) return window;
    const Window top = chain.back();
    // ... then down to the first one the window manager manages.
    const Window client = ManagedWindowBelow(display, top);
    return client ? client : top;
}

bool FocusIsWithin(Display* display, Window client) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return false;
    for (Window at : Ancestry(display, focus))
        if (at == client) return true;
    return false;
}

void Activate(Display* display, Window window) {
    X11ErrorTrap trap(display);
    Window client = ClientWindow(display, window);
    RequestActivation(display, DefaultRootWindow(display), client);
    XRaiseWindow(display, window);
    XSetInputFocus(display, client, RevertToParent, CurrentTime);
    XSync(display, False);
    // The window manager acts on its own time: wait (boundedly) until the focus is there.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (!FocusIsWithin(display, client) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XSetInputFocus(display, client, RevertToParent, CurrentTime);
        XSync(display, False);
    }
}

bool PressKeys(Display* display, bool haveXTest, Window window, std::initializer_list<KeySym> keys,
               int presses = 1) {
    if (!display || !haveXTest) return false;
    // The window may close at any time during a capture: its requests then fail here
    // instead of ending the program, and no key goes to whatever took its place.
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || trap.Failed()) return false;
    // Keys go to the focused window: take the focus back if the user moved it.
    if (!FocusIsWithin(display, ClientWindow(display, window))) Activate(display, window);
    std::vector<KeyCode> codes;
    for (KeySym key : keys) {
        KeyCode code = XKeysymToKeycode(display, key);
        if (!code) return false;
        codes.push_back(code);
    }
    for (int i = 0; i < presses; ++i) {
        for (KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
    }
    return !trap.Failed();
}

class DlLibrary : public Platform::Library {
public:
    explicit DlLibrary(void* handle) : handle(handle) {}
    ~DlLibrary() override { dlclose(handle); }
    void* Resolve(const char* name) override { return dlsym(handle, name); }

private:
    void* handle;
};

}  // namespace

// The scroll hook on X11: the window's damage, watched on a connection of our own and
// handed to the hook procedure while the program waits.
class DamageWatch : public Platform::Hook {
public:
    DamageWatch(X11Platform& owner, Display* display, Window window, const wxPoint& clientOrigin,
                const wxSize& clientSize, Platform::HookProcedure procedure)
        : owner(owner),
          display(display),
          clientOrigin(clientOrigin),
          clientSize(clientSize),
          procedure(procedure) {
        if (!owner.ServerExtensions().damage) return;
        damageEvent = owner.ServerExtensions().damageEventBase;
        X11ErrorTrap trap(display);
        Window child = 0;
        int x = 0, y = 0;
        if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                   &child))
            return;
        windowOrigin = wxPoint(x, y);
        damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        if (trap.Failed()) damage = 0;
        // Escape stops the capture; the captured window has the focus, so the key is
        // grabbed on this connection for the time of the capture, alone and with the lock
        // keys (window managers hold some of its other combinations). Without it
        // (another program holds the key) the capture still runs to its end.
        escape = XKeysymToKeycode(display, XK_Escape);
        if (damage && escape) {
            for (unsigned locks : escapeLocks) {
                XGrabKey(display, escape, locks, DefaultRootWindow(display), False, GrabModeAsync,
                         GrabModeAsync);
                if (!trap.Failed()) escapeGrabs |= 1u << locks;
            }
        }
        // A new damage object reports the whole window once: that is no change.
        XEvent event;
        while (damage && XCheckTypedEvent(display, damageEvent + XDamageNotify, &event)) {
        }
        if (damage) owner.activeHook = this;
    }
    ~DamageWatch() override {
        if (owner.activeHook == this) owner.activeHook = nullptr;
        if (damage) {
            X11ErrorTrap trap(display);
            for (unsigned locks : escapeLocks)
                if (escapeGrabs & (1u << locks))
                    XUngrabKey(display, escape, locks, DefaultRootWindow(display));
            XDamageDestroy(display, damage);
        }
        XCloseDisplay(display);
    }
    bool Ok() const { return damage != 0; }
    bool StopAsked() const override { return stopAsked; }

    // Hands the damage reported until `deadline` to the hook procedure.
    void Pump(Clock::time_point deadline) {
        for (;;) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == KeyPress && escapeGrabs && event.xkey.keycode == escape)
                    stopAsked = true;
                if (event.type != damageEvent + XDamageNotify) continue;
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                CapMessage message{};
                message.message = CAP_MSG_DAMAGE;
                message.left = windowOrigin.x + notify.area.x - clientOrigin.x;
                message.top = windowOrigin.y + notify.area.y - clientOrigin.y;
                message.right = message.left + notify.area.width;
                message.bottom = message.top + notify.area.height;
                message.clientWidth = clientSize.x;
                message.clientHeight = clientSize.y;
                procedure(CAP_HC_ACTION, 0, reinterpret_cast<intptr_t>(&message));
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, int(left.count()));
        }
    }

private:
    X11Platform& owner;
    Display* display;
    wxPoint clientOrigin;
    wxSize clientSize;
    wxPoint windowOrigin;
    Platform::HookProcedure procedure;
    int damageEvent = 0;
    Damage damage = 0;
    static constexpr unsigned escapeLocks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    KeyCode escape = 0;
    unsigned escapeGrabs = 0;  // bit (1 << locks) for every grab that was accepted
    bool stopAsked = false;
};

bool X11Platform::SendScrollCommand(WindowHandle window, ScrollCommand command) {
    return false;
}

bool X11Platform::ReadScrollPosition(WindowHandle window, int& position) {
    return false;
}

void X11Platform::BringWindowForward(WindowHandle window) {
    if (Display* display = XDisplay(); display && window) Activate(display, window);
}

bool X11Platform::GrabLiveArea(const wxRect& area, wxImage& out) {
    if (area.width <= 0 || area.height <= 0) return false;
    const wxRect visible = area.Intersect(wxRect(ScreenSize()));
    if (visible == area) return GrabScreenArea(area, out);
    // A window partly off the screen: what lies outside stays black.
    out = wxImage(area.width, area.height, true);
    if (!out.IsOk()) return false;
    if (visible.IsEmpty()) return true;
    wxImage part;
    if (!GrabScreenArea(visible, part)) return false;
    out.Paste(part, visible.x - area.x, visible.y - area.y);
    return true;
}

bool X11Platform::SendPageDown(WindowHandle window) {
    Display* display = XDisplay();
    return PressKeys(display, ServerExtensions().test, window, {XK_Next});
}

bool X11Platform::SendPageUp(WindowHandle window, int presses) {
    Display* display = XDisplay();
    return PressKeys(display, ServerExtensions().test, window, {XK_Prior}, presses);
}

bool X11Platform::SendWheel(WindowHandle window, const wxPoint& at, int steps) {
    Display* display = XDisplay();
    if (!display || !ServerExtensions().test || !window) return false;
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, Window(window), &attributes) || trap.Failed()) return false;
    Window rootWindow = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    const bool known = XQueryPointer(display, DefaultRootWindow(display), &rootWindow, &child, &x,
                                     &y, &wx, &wy, &mask);
    const int screen = DefaultScreen(display);
    const bool moved = !known || x != at.x || y != at.y;
    // The server hands each notch to the window under the pointer as it takes the
    // event, so the pointer may go back at once.
    if (moved) XTestFakeMotionEvent(display, screen, at.x, at.y, CurrentTime);
    const unsigned button = steps > 0 ? 5 : 4;  // the wheel's notches, down and up
    for (int i = 0; i < std::abs(steps); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    if (moved && known) XTestFakeMotionEvent(display, screen, x, y, CurrentTime);
    XSync(display, False);
    return !trap.Failed();
}

void X11Platform::Wait(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
    if (activeHook)
        activeHook->Pump(deadline);
    else
        std::this_thread::sleep_until(deadline);
}

std::unique_ptr<Platform::Library> X11Platform::LoadLibrary(const wxString& path) {
    void* handle = dlopen(path.utf8_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return std::make_unique<DlLibrary>(handle);
}

std::unique_ptr<Platform::Hook> X11Platform::InstallScrollHook(WindowHandle window,
                                                               const wxPoint& clientOrigin,
                                                               const wxSize& clientSize,
                                                               HookProcedure procedure) {
    Display* main = XDisplay();
    if (!main || !window || !procedure || activeHook) return nullptr;
    Display* own = XOpenDisplay(DisplayString(main));
    if (!own) return nullptr;
    auto watch = std::make_unique<DamageWatch>(*this, own, Window(window), clientOrigin, clientSize,
                                               procedure);
    if (!watch->Ok()) return nullptr;
    return watch;
}

}  // namespace platform
