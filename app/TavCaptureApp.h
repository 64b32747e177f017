// The application object: start-up, the main dialog's modal run, and shut-down.
#pragma once

#include <wx/app.h>

class TavCaptureApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(TavCaptureApp);
