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
#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"
#include "platform/X11Support.h"

namespace platform {
namespace {

// A folder only this user can enter: a real directory (not a link), owned by us,
// with no access for group or others.
bool IsPrivateFolder(const wxString& path) {
    struct stat info;
    if (::lstat(path.fn_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// Whether the running window manager announces the EWMH activation request.
bool SupportsActiveWindow(Display* display, Atom activeWindow) {
    WindowProperty supported;
    if (!ReadProperty(display, DefaultRootWindow(display),
                      XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 4096, supported) ||
        !supported.data || supported.format != 32)
        return false;
    const auto* atoms = reinterpret_cast<const Atom*>(supported.data.get());
    for (unsigned long i = 0; i < supported.count; ++i)
        if (atoms[i] == activeWindow) return true;
    return false;
}

// Whether the window manager has taken the window (it then sets WM_STATE to normal
// or iconic); a window shown a moment ago may not be managed yet.
bool IsManaged(Display* display, Window window) {
    long state = WithdrawnState;
    return ReadWmState(display, window, &state) && (state == NormalState || state == IconicState);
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
    X11ErrorTrap trap(display);
    Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (SupportsActiveWindow(display, activeWindow)) {
        // A request for a window the manager has not taken yet is dropped: give a
        // window that was just shown a moment to be managed.
        for (int i = 0; i < 50 && !IsManaged(display, window); ++i) {
            XSync(display, False);
            ::usleep(20000);
        }
        // Granted even to a window that does not hold the focus now.
        RequestActivation(display, DefaultRootWindow(display), window);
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
