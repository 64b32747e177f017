// The platform on a real X display (Xlib with XShm, XShape, XFixes, XTest, XDamage, EWMH).
#pragma once

#include "platform/Platform.h"

typedef struct _XDisplay Display;

namespace platform {

class X11Platform : public Platform {
public:
    X11Platform();
    ~X11Platform() override;

    // The toolkit's own display connection when the GUI is up, else one of our own
    // (opened on first use, closed with the platform). Null without an X display.
    Display* XDisplay();

    // --- paths and log-on start ---------------------------------------------------
    wxString ExecutablePath() override;
    wxString ExecutableFolder() override;
    wxString DocumentsFolder() override;
    wxString UserConfigFolder() override;
    wxString ReadAutoStart() override;
    bool WriteAutoStart(const wxString& entry) override;
    bool RemoveAutoStart() override;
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

private:
    Display* ownDisplay = nullptr;
    bool triedOwnDisplay = false;
};

}  // namespace platform
