// The whole screen through the desktop portal (org.freedesktop.portal.Screenshot over
// D-Bus), for Wayland sessions, where an X client sees no other program's pixels.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <string>

typedef struct _GVariant GVariant;

namespace platform {

// The portal's answer from its Response signal's parameters: the response code (0 done,
// 1 refused by the user, 2 otherwise) and the picture's address, its results' "uri".
// Parameters of another type than (ua{sv}) read as code 2 without an address.
struct PortalResponse {
    unsigned code = 2;
    std::string uri;
};
PortalResponse ReadPortalResponse(GVariant* parameters);

// True when the desktop session is a Wayland one (WAYLAND_DISPLAY or
// XDG_SESSION_TYPE=wayland), whatever display the toolkit itself talks to.
bool WaylandSessionInEnvironment();

// Asks the portal for a picture of the whole screen without a dialog and reads it;
// the file the portal wrote is removed. Waits at most timeoutMs for the answer, with
// the toolkit's events held back meanwhile. False, with a short reason in `error`,
// when there is no session bus, no portal, or the portal refuses or fails.
bool TakePortalScreenshot(wxImage& out, wxString& error, int timeoutMs);

}  // namespace platform
