// The window-system operations the program needs, behind one interface.
//
// The X11 implementation (X11Platform) is created on first use of platform::Get();
// tests install the scriptable FakePlatform with platform::Install(). Only platform/
// includes X11 headers. Keep each group of operations in its own section: several
// people extend this file at once.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxWindow;

namespace platform {

using WindowHandle = unsigned long;  // an X window id; 0 is none

class Platform {
public:
    virtual ~Platform() = default;

    // --- paths and log-on start ---------------------------------------------------
    // Folder of the running executable (links resolved), with a trailing "/".
    virtual wxString ExecutableFolder() = 0;
    // The user's documents folder (XDG user dirs, else ~/Documents); empty on failure.
    virtual wxString DocumentsFolder() = 0;
    // The log-on start entry named "Kestrun": its current command, or empty when absent.
    virtual wxString ReadAutoStart() = 0;
    virtual bool WriteAutoStart(const wxString& command) = 0;
    virtual bool RemoveAutoStart() = 0;
    // --- end paths ------------------------------------------------------------------

    // --- screen grabbing --------------------------------------------------------------
    // --- end screen grabbing ----------------------------------------------------------

    // --- window tree --------------------------------------------------------------------
    // --- end window tree ----------------------------------------------------------------

    // --- scrolling and the scroll hook --------------------------------------------------
    // Standard vertical scroll commands. X11 has no standard scroll facts for a window:
    // there they do nothing and report false, and the hook-driven capture runs instead.
    enum class ScrollCommand { Top, LineDown, PageDown, Bottom };
    virtual bool SendScrollCommand(WindowHandle window, ScrollCommand command) = 0;
    // The vertical scroll position in scroll units; false when the window has none.
    virtual bool ReadScrollPosition(WindowHandle window, int& position) = 0;
    // Raises the window, activates it and gives it the keyboard focus.
    virtual void BringWindowForward(WindowHandle window) = 0;
    // What the screen shows now in `area` (screen pixels), as a 24-bit picture; parts
    // off the screen are black. False when nothing could be read.
    virtual bool GrabLiveArea(const wxRect& area, wxImage& out) = 0;
    // Key presses that reach the window with the keyboard focus.
    virtual bool SendCtrlHome(WindowHandle window) = 0;
    virtual bool SendPageDown(WindowHandle window) = 0;
    // The blocking wait after a scroll command. An installed scroll hook sees the
    // window's messages during it.
    virtual void Wait(int milliseconds) = 0;

    // A shared library, unloaded when released.
    class Library {
    public:
        virtual ~Library() = default;
        // The address exported under `name`, or null.
        virtual void* Resolve(const char* name) = 0;
    };
    virtual std::unique_ptr<Library> LoadLibrary(const wxString& path) = 0;

    // The scroll hook procedure: code, wParam and a message (a CapMessage) as lParam.
    using HookProcedure = intptr_t (*)(intptr_t, intptr_t, intptr_t);
    // An installed scroll hook, removed when released.
    class Hook {
    public:
        virtual ~Hook() = default;
    };
    // Hands every redraw of `window` to `procedure`, in client-area pixels: the client
    // area's corner is `clientOrigin` and its size `clientSize` (screen pixels).
    virtual std::unique_ptr<Hook> InstallScrollHook(WindowHandle window,
                                                    const wxPoint& clientOrigin,
                                                    const wxSize& clientSize,
                                                    HookProcedure procedure) = 0;
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
    // --- end overlay support ------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    // --- end hot key --------------------------------------------------------------------

    // --- single instance, tray, opening files and addresses -----------------------------
    // The user's private runtime folder (XDG_RUNTIME_DIR, else an own 0700 folder),
    // without a trailing "/"; empty when no folder only this user can reach exists.
    virtual wxString RuntimeFolder() = 0;
    // The native top-level window of a toolkit window; 0 while it has none.
    virtual WindowHandle NativeWindow(wxWindow* window) = 0;
    // Asks the window manager to raise the window and give it the focus (it also
    // de-iconifies it). False when the request could not be sent.
    virtual bool ActivateWindow(WindowHandle window) = 0;
    // Opens a web address (http or https only) in the user's browser; false when it
    // was refused or no opener could be started.
    virtual bool OpenAddress(const wxString& address) = 0;
    // Opens a file with the user's default application for its type.
    virtual bool OpenFile(const wxString& path) = 0;
    // --- end single instance ------------------------------------------------------------
};

// The current platform; creates the X11 one on first use.
Platform& Get();
// Replaces the current platform (tests install a fake); returns the previous one.
std::unique_ptr<Platform> Install(std::unique_ptr<Platform> replacement);

}  // namespace platform
