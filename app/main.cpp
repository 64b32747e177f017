// Program entry: the toolkit runs the application object, whose OnInit is the
// whole life of the program; the exit status comes from it.
#include <wx/init.h>

#include "app/TavCaptureApp.h"

wxIMPLEMENT_APP_NO_MAIN(TavCaptureApp);

int main(int argc, char** argv) {
    // OnInit always returns false (the main dialog's modal run is the main loop),
    // which the toolkit reports as failure; the real status is kept aside.
    wxEntry(argc, argv);
    return TavCaptureApp::exitStatus;
}
