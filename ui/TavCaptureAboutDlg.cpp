// The About dialog with the program version, and the help and support links.
#include "ui/TavCaptureAboutDlg.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "platform/Platform.h"
#include "settings/SiteAddress.h"

wxBEGIN_EVENT_TABLE(TavCaptureAboutDlg, wxDialog)
wxEND_EVENT_TABLE()

TavCaptureAboutDlg::TavCaptureAboutDlg(wxWindow* parent) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "ID_TAVCAPTUREABOUTDLG")) {
        wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
        return;
    }
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    if (auto* version = XRCCTRL(*this, "ID_TEXT_VERSION", wxStaticText)) version->SetLabel("1.0");
    // The dialog has no Cancel button: OK, Escape and the title-bar close all end it
    // with the OK button's id.
    SetAffirmativeId(XRCID("ID_BUTTON_ABOUT_OK"));
    SetEscapeId(XRCID("ID_BUTTON_ABOUT_OK"));
    Layout();
}

wxString WebPageAddress(const wxString& path) {
    return SiteAddress() + path;
}

namespace {
void OpenPage(const wxString& path) {
    // Failure is the desktop's to report (no browser, no network); the result is
    // deliberately not looked at.
    platform::Get().OpenAddress(WebPageAddress(path));
}
}  // namespace

void OpenHelpPage() {
    OpenPage("help/category/1/screen-capture.html");
}

void OpenSupportPage() {
    OpenPage("ticket/open.php");
}
