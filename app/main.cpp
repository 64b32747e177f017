// Program entry: the toolkit runs the application object, whose OnInit is the
// whole life of the program; the exit status comes from it.
#include <gdk/gdk.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/TavCaptureApp.h"
#include "platform/SafeFile.h"

wxIMPLEMENT_APP_NO_MAIN(TavCaptureApp);

int main(int argc, char** argv) {
    // Screen grabbing, the window tree and the hot key work on X11 only; under a
    // Wayland session the toolkit must use XWayland rather than its native backend.
    // (Not through GDK_BACKEND, which programs started from here would inherit.)
    gdk_set_allowed_backends("x11");
    // Answered before the toolkit starts, so they work without a display.
    TavCaptureApp::request = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (TavCaptureApp::request.action) {
        case CommandLineRequest::Help:
            std::fputs(UsageText().c_str(), stdout);
            return EXIT_SUCCESS;
        case CommandLineRequest::Version:
            std::fputs(VersionText().c_str(), stdout);
            return EXIT_SUCCESS;
        case CommandLineRequest::Error:
            std::fprintf(stderr, "kestrun: %s\nTry 'kestrun --help' for more information.\n",
                         TavCaptureApp::request.error.c_str());
            return 2;
        case CommandLineRequest::Run:
            break;
    }
    if (TavCaptureApp::request.outputPath == "-" && !platform::StandardOutputOpen()) {
        std::fputs("kestrun: standard output is closed; nothing was captured.\n", stderr);
        return EXIT_FAILURE;
    }
    // OnInit always returns false (the main dialog's modal run is the main loop),
    // which the toolkit reports as failure; the real status is kept aside.
    wxEntry(argc, argv);
    return TavCaptureApp::exitStatus;
}
