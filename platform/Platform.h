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

namespace platform {

using WindowHandle = unsigned long;  // an X window id; 0 is none

class Platform {
public:
    virtual ~Platform() = default;

    // --- paths and log-on start ---------------------------------------------------
    // Full path of the running executable, links resolved.
    virtual wxString ExecutablePath() = 0;
    // Folder of the running executable (links resolved), with a trailing "/".
    virtual wxString ExecutableFolder() = 0;
    // The user's documents folder (XDG user dirs, else ~/Documents), created when
    // missing; empty when it cannot be determined or created.
    virtual wxString DocumentsFolder() = 0;
    // The per-user settings folder ($XDG_CONFIG_HOME/kestrun/), with a trailing "/".
    // It may not exist yet.
    virtual wxString UserConfigFolder() = 0;
    // The log-on start entry named "Kestrun" (an XDG autostart desktop file): its
    // whole text, or empty when there is none.
    virtual wxString ReadAutoStart() = 0;
    // Replaces the entry with this text (atomically), creating its folder.
    virtual bool WriteAutoStart(const wxString& entry) = 0;
    // Removes the entry; true when it is gone (also when it never existed).
    virtual bool RemoveAutoStart() = 0;
    // --- end paths ------------------------------------------------------------------

    // --- screen grabbing --------------------------------------------------------------
    // --- end screen grabbing ----------------------------------------------------------

    // --- window tree --------------------------------------------------------------------
    // --- end window tree ----------------------------------------------------------------

    // --- scrolling and the scroll hook --------------------------------------------------
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
    // --- end overlay support ------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    // --- end hot key --------------------------------------------------------------------

    // --- single instance, tray, opening files and addresses -----------------------------
    // --- end single instance ------------------------------------------------------------
};

// The current platform; creates the X11 one on first use.
Platform& Get();
// Replaces the current platform (tests install a fake); returns the previous one.
std::unique_ptr<Platform> Install(std::unique_ptr<Platform> replacement);

}  // namespace platform
