// The application object: start-up, the main dialog's modal run, and shut-down.
#pragma once

#include <wx/app.h>
#include <wx/snglinst.h>

#include "app/CommandLine.h"
#include "app/SingleInstance.h"

class TavCaptureApp : public wxApp {
public:
    ~TavCaptureApp() override;
    bool OnInit() override;
    int OnExit() override;
    // Crash hooks: both offer the crash report.
    void OnFatalException() override;
    void OnUnhandledException() override;

    wxSingleInstanceChecker* instanceChecker = nullptr;
    TavServer server;  // registered only in the first instance

    // The process's exit status (main returns it): failure until a way out of
    // OnInit says otherwise, so a toolkit that cannot start also reports failure.
    static int exitStatus;
    // What the command line asked for (read by main before the toolkit starts).
    static CommandLineRequest request;

private:
    bool LoadResourceArchive();
    void ReportMissingResources(const wxString& archive);
    // A session ending (SIGTERM at log-out, SIGHUP, Ctrl+C) ends the modal runs
    // from the event loop, so the program exits normally and saves its settings.
    static void EndModalRuns(int signal);
};

wxDECLARE_APP(TavCaptureApp);
