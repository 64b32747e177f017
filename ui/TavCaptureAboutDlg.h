// The About dialog and the two pages of the maker's web site.
#pragma once

#include <wx/dialog.h>

class TavCaptureAboutDlg : public wxDialog {
public:
    explicit TavCaptureAboutDlg(wxWindow* parent);

private:
    wxDECLARE_EVENT_TABLE();
};

// Full address of a page of the maker's web site ("help/..." becomes
// SiteAddress() + "help/...").
wxString WebPageAddress(const wxString& path);
// Hand the help page or the support-ticket form to the user's browser. Each call
// opens the page again; whether the browser could be started is not reported.
void OpenHelpPage();
void OpenSupportPage();
