// The settings dialog: hot key, system options, file naming, folder and file type.
#pragma once

#include <wx/propdlg.h>

#include <functional>

class TavCaptureSettingsDlg : public wxPropertySheetDialog {
public:
    // Built from "ID_TAVCAPTURESETTINGSDLG" and filled from the settings.
    explicit TavCaptureSettingsDlg(wxWindow* parent);

    // The Options command of the main dialog: runs the dialog modally, then calls
    // reRegisterHotKey only when the hot key or its modifiers changed.
    static void Run(wxWindow* parent, const std::function<void()>& reRegisterHotKey);

private:
    void FillFromSettings();
    void EnableNamingControls(bool on);
    void RefreshPreview();

    void OnAskFor(wxCommandEvent& event);
    void OnAuto(wxCommandEvent& event);
    void OnFileNameOptions(wxCommandEvent& event);
    void OnCheckUpdate(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
