// Dialog that edits the automatic file name formats with live previews.
#pragma once

#include <wx/dialog.h>

class wxCommandEvent;
class wxTextCtrl;

class AutomaticFileName : public wxDialog {
public:
    AutomaticFileName() = default;
    explicit AutomaticFileName(wxWindow* parent);
    bool Create(wxWindow* parent);

    void OnSubFolderCheck(wxCommandEvent& event);
    void OnSubFolderFormatChanged(wxCommandEvent& event);
    void OnFileNameFormatChanged(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

private:
    // Cleans a format as it is edited and shows its expansion in the preview.
    void FormatChanged(wxTextCtrl* format, wxTextCtrl* preview);

    wxDECLARE_DYNAMIC_CLASS(AutomaticFileName);
    wxDECLARE_EVENT_TABLE();
};
