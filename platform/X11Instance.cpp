// Private runtime folder, window activation through the window manager, and opening
// files and web addresses with the desktop's opener.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cerrno>
#include <cstdlib>

#include "platform/WebAddress.h"
#include "platform/X11Platform.h"

namespace platform {
namespace {

// A folder only this user can enter: a real directory (not a link), owned by us,
// with no access for group or others.
bool IsPrivateFolder(const wxString& path) {
    struct stat info;
    if (::lstat(path.fn_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// Turns X errors of the requests made while it lives into a result instead of the
// toolkit's fatal error (a window can vanish between lookup and request).
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display(display) {
        GdkDisplay* gdk = gdk_display_get_default();
        if (gdk && GDK_IS_X11_DISPLAY(gdk) && GDK_DISPLAY_XDISPLAY(gdk) == display) {
            this->gdk = gdk;
            gdk_x11_display_error_trap_push(gdk);
        } else {
            previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        }
    }
    ~ErrorTrap() {
        if (gdk) {
            gdk_x11_display_error_trap_pop_ignored(gdk);
        } else {
            XSync(display, False);
            XSetErrorHandler(previous);
        }
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    Display* display;
    GdkDisplay* gdk = nullptr;
    XErrorHandler previous = nullptr;
};

// Whether the running window manager announces the EWMH activation request.
bool SupportsActiveWindow(Display* display, Atom activeWindow) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == activeWindow;
    }
    if (data) XFree(data);
    return found;
}

// Whether the window manager has taken the window (it then sets WM_STATE to normal
// or iconic); a window shown a moment ago may not be managed yet.
bool IsManaged(Display* display, Window window) {
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool managed = false;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count >= 1) {
        long state = reinterpret_cast<long*>(data)[0];
        managed = state == NormalState || state == IconicState;
    }
    if (data) XFree(data);
    return managed;
}

// Starts the desktop's opener with the argument as one word: no shell sees it.
bool RunOpener(const wxString& argument) {
    wxString opener;
    if (!wxFindFileInPath(&opener, wxGetenv("PATH") ? wxString(wxGetenv("PATH")) : wxString(),
                          "xdg-open"))
        return false;
    const wxScopedCharBuffer program = opener.fn_str();
    const wxScopedCharBuffer word = argument.utf8_str();
    const char* argv[] = {program.data(), word.data(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}

}  // namespace

wxString X11Platform::RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && IsPrivateFolder(wxString::FromUTF8(runtime)))
        return wxString::FromUTF8(runtime);
    // No usable session folder: one of our own in the temporary folder. A folder of
    // that name that someone else made, or that others can enter, is not used.
    wxString folder = wxString::Format("/tmp/kestrun-%u", static_cast<unsigned>(::getuid()));
    if (::mkdir(folder.fn_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(folder) ? folder : wxString();
}

WindowHandle X11Platform::NativeWindow(wxWindow* window) {
    if (!window) return 0;
    GtkWidget* widget = window->GetHandle();
    if (!widget) return 0;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* gdk = top ? gtk_widget_get_window(top) : nullptr;
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return 0;
    return gdk_x11_window_get_xid(gdk);
}

bool X11Platform::ActivateWindow(WindowHandle window) {
    Display* display = XDisplay();
    if (!display || !window) return false;
    ErrorTrap trap(display);
    Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (SupportsActiveWindow(display, activeWindow)) {
        // A request for a window the manager has not taken yet is dropped: give a
        // window that was just shown a moment to be managed.
        for (int i = 0; i < 50 && !IsManaged(display, window); ++i) {
            XSync(display, False);
            ::usleep(20000);
        }
        // Source 2 ("pager") marks a request on the user's behalf, which window
        // managers grant even to a window that does not hold the focus now.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = activeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = 0;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XMapRaised(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XFlush(display);
    return true;
}

bool X11Platform::OpenAddress(const wxString& address) {
    return IsWebAddress(address) && RunOpener(address);
}

bool X11Platform::OpenFile(const wxString& path) {
    if (path.empty()) return false;
    // An absolute path can never be taken for an option of the opener.
    wxFileName file(path);
    file.MakeAbsolute();
    return RunOpener(file.GetFullPath());
}

}  // namespace platform
