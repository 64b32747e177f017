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
    wxString ExecutableFolder() override;
    wxString DocumentsFolder() override;
    wxString ReadAutoStart() override;
    bool WriteAutoStart(const wxString& command) override;
    bool RemoveAutoStart() override;
    // --- end paths ------------------------------------------------------------------

    // --- screen grabbing --------------------------------------------------------------
    // --- end screen grabbing ----------------------------------------------------------

    // --- window tree --------------------------------------------------------------------
    // --- end window tree ----------------------------------------------------------------

    // --- scrolling and the scroll hook --------------------------------------------------
    bool SendScrollCommand(WindowHandle window, ScrollCommand command) override;
    bool ReadScrollPosition(WindowHandle window, int& position) override;
    void BringWindowForward(WindowHandle window) override;
    bool GrabLiveArea(const wxRect& area, wxImage& out) override;
    bool SendCtrlHome(WindowHandle window) override;
    bool SendPageDown(WindowHandle window) override;
    void Wait(int milliseconds) override;
    std::unique_ptr<Library> LoadLibrary(const wxString& path) override;
    std::unique_ptr<Hook> InstallScrollHook(WindowHandle window, const wxPoint& clientOrigin,
                                            const wxSize& clientSize,
                                            HookProcedure procedure) override;
    class DamageWatch* activeHook = nullptr;  // the installed hook, pumped by Wait
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
    // --- end overlay support ------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    // --- end hot key --------------------------------------------------------------------

    // --- single instance, tray, opening files and addresses -----------------------------
    wxString RuntimeFolder() override;
    WindowHandle NativeWindow(wxWindow* window) override;
    bool ActivateWindow(WindowHandle window) override;
    bool OpenAddress(const wxString& address) override;
    bool OpenFile(const wxString& path) override;
    // --- end single instance ------------------------------------------------------------

private:
    Display* ownDisplay = nullptr;
    bool triedOwnDisplay = false;
};

}  // namespace platform
