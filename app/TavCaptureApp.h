// The application object: start-up, the main dialog's modal run, and shut-down.
#pragma once

#include <wx/app.h>
#include <wx/snglinst.h>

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
};

wxDECLARE_APP(TavCaptureApp);
