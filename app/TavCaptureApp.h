// The application object: start-up, the main dialog's modal run, and shut-down.
#pragma once

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/snglinst.h>
#include <wx/timer.h>

#include <utility>
#include <vector>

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
    // A failed toolkit check goes to the log and the crash report: its own box
    // could end the program on the spot, with the settings unsaved.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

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
    static void EndRequested(int signal);
    // Ends the innermost open message box or modal dialog; the next one only once
    // its loop has returned, since ending an outer loop first leaves the inner one.
    void EndInnermostRun();

    // Every modal dialog and message box open now, innermost last, each with a
    // serial number of its own.
    class OpenDialogs : public wxModalDialogHook {
    public:
        std::vector<std::pair<wxDialog*, unsigned long>> open;

    protected:
        int Enter(wxDialog* dialog) override;
        void Exit(wxDialog* dialog) override;

    private:
        unsigned long serial = 0;
    };
    OpenDialogs openDialogs;
    bool ending = false;
    wxTimer endSteps;
    unsigned long endedSerial = 0;  // of the dialog ended last
};

wxDECLARE_APP(TavCaptureApp);
