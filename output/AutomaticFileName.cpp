// The automatic file name dialog: formats, sub-folder choice and previews.
#include "output/AutomaticFileName.h"

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "output/FileNaming.h"
#include "platform/Accessibility.h"
#include "settings/CaptureSettings.h"

wxIMPLEMENT_DYNAMIC_CLASS(AutomaticFileName, wxDialog);

wxBEGIN_EVENT_TABLE(AutomaticFileName, wxDialog)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_FILENAME_SUBFOLDER"), AutomaticFileName::OnSubFolderCheck)
    EVT_TEXT(XRCID("ID_TEXTCTRL_SUBFOLDER_FORMAT"), AutomaticFileName::OnSubFolderFormatChanged)
    EVT_TEXT(XRCID("ID_TEXTCTRL_FILENAME_FORMAT"), AutomaticFileName::OnFileNameFormatChanged)
    EVT_BUTTON(wxID_OK, AutomaticFileName::OnOK)
wxEND_EVENT_TABLE()

AutomaticFileName::AutomaticFileName(wxWindow* parent) {
    Create(parent);
}

bool AutomaticFileName::Create(wxWindow* parent) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    SetParent(parent);
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "ID_AUTOMATICFILENAME")) {
        wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
        return false;
    }
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);

    const CaptureSettings& settings = Settings();
    auto* subFolder = XRCCTRL(*this, "ID_CHECKBOX_FILENAME_SUBFOLDER", wxCheckBox);
    auto* subFolderFormat = XRCCTRL(*this, "ID_TEXTCTRL_SUBFOLDER_FORMAT", wxTextCtrl);
    auto* subFolderPreview = XRCCTRL(*this, "ID_TEXTCTRL_SUBFOLDER_PREVIEW", wxTextCtrl);
    auto* fileNameFormat = XRCCTRL(*this, "ID_TEXTCTRL_FILENAME_FORMAT", wxTextCtrl);
    auto* fileNamePreview = XRCCTRL(*this, "ID_TEXTCTRL_FILENAME_PREVIEW", wxTextCtrl);
    if (!subFolder || !subFolderFormat || !fileNameFormat) {
        wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
        return false;
    }
    subFolder->SetValue(settings.createSubFolder);
    subFolderFormat->Enable(settings.createSubFolder);
    // SetValue raises the change events, so a stored format with forbidden
    // characters is cleaned (with its message) as the dialog opens.
    subFolderFormat->SetValue(settings.autoSubFolderName);
    if (subFolderPreview) subFolderPreview->SetValue(ExpandNameFormat(subFolderFormat->GetValue()));
    fileNameFormat->SetValue(settings.autoFileName);
    if (fileNamePreview) fileNamePreview->SetValue(ExpandNameFormat(fileNameFormat->GetValue()));
    // The previews read as labels, not as fields to type into.
    for (wxTextCtrl* preview : {subFolderPreview, fileNamePreview})
        if (preview) preview->SetBackgroundColour(GetBackgroundColour());

    // What a screen reader speaks: the sub-folder format is labelled by its box, and the
    // two "Preview:" captions need to say what they preview.
    platform::LabelFieldsByLayout(this);
    platform::SetAccessibleLabel(subFolder, subFolderFormat);
    platform::SetAccessibleName(subFolderFormat, _("Sub-folder name format"));
    platform::SetAccessibleName(fileNameFormat, _("File name format"));
    platform::SetAccessibleName(subFolderPreview, _("Sub-folder preview"));
    platform::SetAccessibleName(fileNamePreview, _("File name preview"));
    return true;
}

void AutomaticFileName::OnSubFolderCheck(wxCommandEvent& event) {
    if (auto* format = XRCCTRL(*this, "ID_TEXTCTRL_SUBFOLDER_FORMAT", wxTextCtrl))
        format->Enable(event.IsChecked());
}

void AutomaticFileName::OnSubFolderFormatChanged(wxCommandEvent&) {
    FormatChanged(XRCCTRL(*this, "ID_TEXTCTRL_SUBFOLDER_FORMAT", wxTextCtrl),
                  XRCCTRL(*this, "ID_TEXTCTRL_SUBFOLDER_PREVIEW", wxTextCtrl));
}

void AutomaticFileName::OnFileNameFormatChanged(wxCommandEvent&) {
    FormatChanged(XRCCTRL(*this, "ID_TEXTCTRL_FILENAME_FORMAT", wxTextCtrl),
                  XRCCTRL(*this, "ID_TEXTCTRL_FILENAME_PREVIEW", wxTextCtrl));
}

void AutomaticFileName::FormatChanged(wxTextCtrl* format, wxTextCtrl* preview) {
    if (!format) return;
    const wxString typed = format->GetValue();
    wxString text = typed;
    if (!RemoveInvalidFileNameChars(text)) {
        const long caret = format->GetInsertionPoint();
        // Writing back is a change of its own: the nested call removes the next
        // forbidden character (with its message) and sets the preview from the
        // final text, which must not be overwritten here with this pass's text.
        format->SetValue(text);
        const long removed = static_cast<long>(typed.length() - format->GetValue().length());
        format->SetInsertionPoint(
            std::max(0L, std::min(caret - removed, format->GetLastPosition())));
        return;
    }
    if (preview) preview->SetValue(ExpandNameFormat(text));
}

void AutomaticFileName::OnOK(wxCommandEvent& event) {
    CaptureSettings& settings = Settings();
    if (auto* subFolder = XRCCTRL(*this, "ID_CHECKBOX_FILENAME_SUBFOLDER", wxCheckBox))
        settings.createSubFolder = subFolder->GetValue();
    if (auto* format = XRCCTRL(*this, "ID_TEXTCTRL_SUBFOLDER_FORMAT", wxTextCtrl))
        settings.autoSubFolderName = format->GetValue();
    if (auto* format = XRCCTRL(*this, "ID_TEXTCTRL_FILENAME_FORMAT", wxTextCtrl))
        settings.autoFileName = format->GetValue();
    event.Skip();  // the dialog's own OK handling ends the modal run
}
