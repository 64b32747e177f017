// Program entry: the toolkit runs the application object, whose OnInit is the
// whole life of the program; the exit status comes from it.
#include <gdk/gdk.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/TavCaptureApp.h"
#include "app/Translations.h"
#include "platform/LargeBuffer.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"

wxIMPLEMENT_APP_NO_MAIN(TavCaptureApp);

int main(int argc, char** argv) {
    // Screen grabbing, the window tree and the hot key work on X11 only; under a
    // Wayland session the toolkit must use XWayland rather than its native backend.
    // (Not through GDK_BACKEND, which programs started from here would inherit.)
    gdk_set_allowed_backends("x11");
    // The user's language first: the answers below are in it too. The toolkit keeps
    // the catalogues from here on and frees them when it ends.
    UseUserLanguage(platform::Get().ExecutableFolder());
    // Answered before the toolkit starts, so they work without a display.
    TavCaptureApp::request = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    int status = -1;
    switch (TavCaptureApp::request.action) {
        case CommandLineRequest::Help:
            std::fputs(UsageText().c_str(), stdout);
            status = EXIT_SUCCESS;
            break;
        case CommandLineRequest::Version:
            std::fputs(VersionText().c_str(), stdout);
            status = EXIT_SUCCESS;
            break;
        case CommandLineRequest::Error:
            std::fprintf(stderr, "kestrun: %s\n%s\n", TavCaptureApp::request.error.c_str(),
                         _("Try 'kestrun --help' for more information.").utf8_str().data());
            status = 2;
            break;
        case CommandLineRequest::Run:
            if (TavCaptureApp::request.outputPath == "-" && !platform::StandardOutputOpen()) {
                std::fprintf(
                    stderr, "kestrun: %s\n",
                    _("standard output is closed; nothing was captured.").utf8_str().data());
                status = EXIT_FAILURE;
            }
            break;
    }
    if (status >= 0) {
        wxTranslations::Set(nullptr);  // the toolkit never started to free them
        return status;
    }
    // Pictures and screen grabs are blocks of megabytes, taken and freed all the time.
    platform::GiveBackLargeBlocks();
    // OnInit always returns false (the main dialog's modal run is the main loop),
    // which the toolkit reports as failure; the real status is kept aside.
    wxEntry(argc, argv);
    return TavCaptureApp::exitStatus;
}
