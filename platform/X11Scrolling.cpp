// X11 scrolling: window focus, live grabs, key presses through XTest, and the scroll hook
// fed by the window's damage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <deque>
#include <thread>

#include "capture/hook/CapMSG.h"
#include "platform/X11Platform.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Turns X errors into a result for the time of one operation. The handler is process
// wide, so the previous one is put back at the end.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display(display) {
        XSync(display, False);
        failed = false;
        previous = XSetErrorHandler(&ErrorTrap::Handler);
    }
    ~ErrorTrap() {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    bool Failed() {
        XSync(display, False);
        return failed;
    }

private:
    static int Handler(Display*, XErrorEvent*) {
        failed = true;
        return 0;
    }
    static inline bool failed = false;
    Display* display;
    int (*previous)(Display*, XErrorEvent*) = nullptr;
};

bool HasWmState(Display* display, Window window) {
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    if (data) XFree(data);
    return type != None;
}

// The application's own top-level window for `window`, which may be the window
// manager's frame around it, the window itself or one of its children.
Window ClientWindow(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Up to the window just below the root (the frame, or an unmanaged window) ...
    for (Window at = window;;) {
        if (HasWmState(display, at)) return at;
        if (!XQueryTree(display, at, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root || parent == 0) {
            window = at;
            break;
        }
        at = parent;
    }
    // ... then down, breadth first, to the first one the window manager manages.
    std::deque<Window> queue{window};
    for (int visited = 0; !queue.empty() && visited < 256; ++visited) {
        Window at = queue.front();
        queue.pop_front();
        if (HasWmState(display, at)) return at;
        if (!XQueryTree(display, at, &root, &parent, &children, &count)) continue;
        for (unsigned i = 0; i < count; ++i) queue.push_back(children[i]);
        if (children) XFree(children);
    }
    return window;
}

bool FocusIsWithin(Display* display, Window client) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    for (Window at = focus; at && at != PointerRoot;) {
        if (at == client) return true;
        if (!XQueryTree(display, at, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (at == root) return false;
        at = parent;
    }
    return false;
}

void Activate(Display* display, Window window) {
    ErrorTrap trap(display);
    Window client = ClientWindow(display, window);
    Window root = DefaultRootWindow(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // asked for by a tool on the user's behalf
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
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

bool PressKeys(Display* display, Window window, std::initializer_list<KeySym> keys) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) return false;
    // Keys go to the focused window: take the focus back if the user moved it.
    if (!FocusIsWithin(display, ClientWindow(display, window))) Activate(display, window);
    std::vector<KeyCode> codes;
    for (KeySym key : keys) {
        KeyCode code = XKeysymToKeycode(display, key);
        if (!code) return false;
        codes.push_back(code);
    }
    for (KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XSync(display, False);
    return true;
}

int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int Bits(unsigned long mask) {
    int bits = 0;
    for (; mask; mask >>= 1) bits += mask & 1;
    return bits;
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
        ErrorTrap trap(display);
        int error = 0;
        if (!XDamageQueryExtension(display, &damageEvent, &error)) return;
        Window child = 0;
        int x = 0, y = 0;
        if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                   &child))
            return;
        windowOrigin = wxPoint(x, y);
        damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        if (trap.Failed()) damage = 0;
        if (damage) owner.activeHook = this;
    }
    ~DamageWatch() override {
        if (owner.activeHook == this) owner.activeHook = nullptr;
        if (damage) {
            ErrorTrap trap(display);
            XDamageDestroy(display, damage);
        }
        XCloseDisplay(display);
    }
    bool Ok() const { return damage != 0; }

    // Hands the damage reported until `deadline` to the hook procedure.
    void Pump(Clock::time_point deadline) {
        for (;;) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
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
    Display* display = XDisplay();
    if (!display || area.width <= 0 || area.height <= 0) return false;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) return false;
    const wxRect visible = area.Intersect(wxRect(0, 0, attributes.width, attributes.height));
    out = wxImage(area.width, area.height, true);  // black where the screen ends
    if (!out.IsOk()) return false;
    if (visible.IsEmpty()) return true;
    ErrorTrap trap(display);
    XImage* image = XGetImage(display, root, visible.x, visible.y, unsigned(visible.width),
                              unsigned(visible.height), AllPlanes, ZPixmap);
    if (!image) return false;
    const int rs = Shift(image->red_mask), gs = Shift(image->green_mask),
              bs = Shift(image->blue_mask);
    const int rb = Bits(image->red_mask), gb = Bits(image->green_mask), bb = Bits(image->blue_mask);
    const bool plain32 = image->bits_per_pixel == 32 && rb == 8 && gb == 8 && bb == 8 &&
                         image->byte_order == LSBFirst;
    unsigned char* to = out.GetData();
    const size_t outStride = size_t(area.width) * 3;
    for (int y = 0; y < visible.height; ++y) {
        unsigned char* p =
            to + size_t(visible.y - area.y + y) * outStride + size_t(visible.x - area.x) * 3;
        if (plain32) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(image->data + size_t(y) * image->bytes_per_line);
            for (int x = 0; x < visible.width; ++x, p += 3) {
                const uint32_t pixel = row[x];
                p[0] = (pixel >> rs) & 0xff;
                p[1] = (pixel >> gs) & 0xff;
                p[2] = (pixel >> bs) & 0xff;
            }
            continue;
        }
        for (int x = 0; x < visible.width; ++x, p += 3) {
            const unsigned long pixel = XGetPixel(image, x, y);
            auto scale = [](unsigned long v, int bits) {
                return bits >= 8 ? (unsigned char)(v >> (bits - 8))
                                 : (unsigned char)(bits ? v * 255 / ((1ul << bits) - 1) : 0);
            };
            p[0] = scale((pixel & image->red_mask) >> rs, rb);
            p[1] = scale((pixel & image->green_mask) >> gs, gb);
            p[2] = scale((pixel & image->blue_mask) >> bs, bb);
        }
    }
    XDestroyImage(image);
    return true;
}

bool X11Platform::SendCtrlHome(WindowHandle window) {
    return PressKeys(XDisplay(), window, {XK_Control_L, XK_Home});
}

bool X11Platform::SendPageDown(WindowHandle window) {
    return PressKeys(XDisplay(), window, {XK_Next});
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
