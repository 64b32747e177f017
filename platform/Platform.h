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
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
    // Where the keyboard input goes now, seen from the top-level `window`: to it or a
    // window inside it, to another window, or to no window at all.
    enum class FocusPlace { Here, Elsewhere, Nowhere };
    virtual FocusPlace InputFocusOf(WindowHandle window) = 0;
    // Makes `window` the active, focused window at the top of the stacking order.
    virtual void TakeInputFocus(WindowHandle window) = 0;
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
