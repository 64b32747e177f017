// Program entry: the toolkit runs the application object, whose OnInit is the
// whole life of the program; the exit status comes from it.
#include <gdk/gdk.h>
#include <wx/init.h>

#include "app/TavCaptureApp.h"

wxIMPLEMENT_APP_NO_MAIN(TavCaptureApp);

int main(int argc, char** argv) {
    // Screen grabbing, the window tree and the hot key work on X11 only; under a
    // Wayland session the toolkit must use XWayland rather than its native backend.
    // (Not through GDK_BACKEND, which programs started from here would inherit.)
    gdk_set_allowed_backends("x11");
    // OnInit always returns false (the main dialog's modal run is the main loop),
    // which the toolkit reports as failure; the real status is kept aside.
    wxEntry(argc, argv);
    return TavCaptureApp::exitStatus;
}
