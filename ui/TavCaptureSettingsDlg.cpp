// The settings dialog: reads the settings when built, writes them back on OK only.
#include "ui/TavCaptureSettingsDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/filepicker.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "output/AutomaticFileName.h"
#include "output/FileNaming.h"
#include "overlay/AppIcons.h"
#include "platform/Accessibility.h"
#include "settings/CaptureSettings.h"
#include "ui/FindControl.h"
#include "ui/UpdateCheck.h"

namespace {
// The controls that matter only for automatic naming, enabled and disabled together by
// EnableNamingControls; the last one is also the label that RefreshPreview rewrites.
const char* const kNamingControls[] = {"ID_BUTTON_FILENAME_OPTIONS",
                                       "wxID_STATIC_FILENAME_TXT_PREVIEW",
                                       "wxID_STATIC_FILENAME_PREVIEW"};
}  // namespace

// The two naming radio buttons only switch the naming controls on or off; nothing reaches the
// settings until OnOK runs.
wxBEGIN_EVENT_TABLE(TavCaptureSettingsDlg, wxPropertySheetDialog)
    EVT_RADIOBUTTON(XRCID("ID_RADIOBUTTON_FILENAME_ASKFOR"), TavCaptureSettingsDlg::OnAskFor)
    EVT_RADIOBUTTON(XRCID("ID_RADIOBUTTON_FILENAME_AUTO"), TavCaptureSettingsDlg::OnAuto)
    EVT_BUTTON(XRCID("ID_BUTTON_FILENAME_OPTIONS"), TavCaptureSettingsDlg::OnFileNameOptions)
    EVT_BUTTON(XRCID("ID_BUTTON_CHECK_UPDATE"), TavCaptureSettingsDlg::OnCheckUpdate)
    EVT_BUTTON(wxID_OK, TavCaptureSettingsDlg::OnOK)
wxEND_EVENT_TABLE()

TavCaptureSettingsDlg::TavCaptureSettingsDlg(wxWindow* parent) {
    // Validation and data transfer then reach the controls on every page, and command events stop
    // at this dialog instead of rising to the parent window.
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY | wxWS_EX_BLOCK_EVENTS);
    SetSheetStyle(wxPROPSHEET_DEFAULT);
    // The controls are created from the resource; if loading fails, the error is logged and the
    // constructor stops before any layout, icon or filling.
    if (!wxXmlResource::Get()->LoadObject(this, parent, "ID_TAVCAPTURESETTINGSDLG",
                                          "wxPropertySheetDialog")) {
        wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
        return;
    }
    LayoutDialog();
    Centre(wxBOTH);
    SetIcons(AppIconBundle());
    // This has to come after LoadObject, because every control is found by its resource name; a
    // control the resource lacks is simply skipped.
    FillFromSettings();
    platform::LabelFieldsByLayout(this);
    // Choices without a caption: unnamed, a screen reader would speak only the item.
    if (auto* key = FindControl<wxChoice>(this, "ID_CHOICE_SHORTCUT_KEY"))
        platform::SetAccessibleName(key, _("Hot key"));
    if (auto* book = FindControl<wxChoicebook>(this, "ID_CHOICEBOOK_FILETYPE"))
        platform::SetAccessibleName(book->GetChoiceCtrl(), _("File type"));
}

void TavCaptureSettingsDlg::FillFromSettings() {
    const CaptureSettings& settings = Settings();
    if (auto* key = FindControl<wxChoice>(this, "ID_CHOICE_SHORTCUT_KEY")) {
        // The match is case-sensitive; a stored name that is not among the items leaves the
        // selection the resource set.
        const int item = key->FindString(settings.hotKeyName, true);
        if (item != wxNOT_FOUND) key->SetSelection(item);
    }
    // Each box shows one bit of the modifier mask; for example, a mask of Alt|Ctrl checks Alt and
    // Ctrl and leaves Shift clear.
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_SHORTCUT_ALT"))
        box->SetValue(settings.hotKeyModifier & HotKeyModifier::Alt);
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_SHORTCUT_SHIFT"))
        box->SetValue(settings.hotKeyModifier & HotKeyModifier::Shift);
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_SHORTCUT_CTRL"))
        box->SetValue(settings.hotKeyModifier & HotKeyModifier::Ctrl);
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_AUTO_RUN"))
        box->SetValue(settings.autoRun);
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_AUTOUPDATE"))
        box->SetValue(settings.autoUpdate);
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_CLOSE_TO_TRAY"))
        box->SetValue(settings.closeToTray);
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_NOTIFY"))
        box->SetValue(settings.notifyAfterCapture);
    if (auto* delay = FindControl<wxSpinCtrl>(this, "ID_SPINCTRL_SETTINGS_DELAY"))
        delay->SetValue(settings.captureDelay);
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_EDIT_BEFORE_SENDING"))
        box->SetValue(settings.editBeforeSending);

    const bool automatic = settings.captureNameMethod == CaptureNameMethod::Auto;
    if (auto* askFor = FindControl<wxRadioButton>(this, "ID_RADIOBUTTON_FILENAME_ASKFOR"))
        askFor->SetValue(settings.captureNameMethod == CaptureNameMethod::AskFor);
    if (auto* autoName = FindControl<wxRadioButton>(this, "ID_RADIOBUTTON_FILENAME_AUTO"))
        autoName->SetValue(automatic);
    // The naming controls are enabled only when the method is Auto, which matches what OnAuto and
    // OnAskFor do later.
    EnableNamingControls(automatic);
    RefreshPreview();

    if (auto* folder = FindControl<wxDirPickerCtrl>(this, "ID_DIRPICKERCTRL_TARGET_FOLDER"))
        folder->SetPath(settings.captureFolderName);
    if (auto* book = FindControl<wxChoicebook>(this, "ID_CHOICEBOOK_FILETYPE")) {
        // A stored index outside the book's pages leaves the resource's default page; for example,
        // 7 with five pages changes nothing.
        if (settings.captureFileType >= 0 &&
            static_cast<size_t>(settings.captureFileType) < book->GetPageCount())
            book->SetSelection(settings.captureFileType);
    }
    if (auto* png = FindControl<wxChoice>(this, "ID_CHOICE_FILE_PNG_COLORS"))
        png->SetSelection(settings.pngColorMode);
    if (auto* quality = FindControl<wxSlider>(this, "ID_SLIDERFILE_JPG_QUALITY"))
        quality->SetValue(settings.jpgQuality);
    if (auto* bmp = FindControl<wxChoice>(this, "ID_CHOICE_FILE_BMP_COLORS"))
        bmp->SetSelection(settings.bmpColorMode);
}

void TavCaptureSettingsDlg::EnableNamingControls(bool on) {
    // The search covers only this dialog's children, and any name with no control behind it is
    // passed over.
    for (const char* name : kNamingControls)
        if (wxWindow* control = FindWindowById(XRCID(name), this)) control->Enable(on);
}

void TavCaptureSettingsDlg::RefreshPreview() {
    if (auto* preview = FindControl<wxStaticText>(this, "wxID_STATIC_FILENAME_PREVIEW"))
        preview->SetLabel(PreviewRelativePath());
}

void TavCaptureSettingsDlg::OnAskFor(wxCommandEvent& event) {
    // This fires when Ask-for is selected, which turns the automatic-naming controls off.
    EnableNamingControls(!event.IsChecked());
}

void TavCaptureSettingsDlg::OnAuto(wxCommandEvent& event) {
    EnableNamingControls(event.IsChecked());
}

void TavCaptureSettingsDlg::OnFileNameOptions(wxCommandEvent&) {
    int result;
    {
        // The name dialog is destroyed at the end of this block, before the preview is refreshed
        // and the settings are saved.
        AutomaticFileName dialog(this);
        result = dialog.ShowModal();
    }
    // The name dialog stores its formats itself, whatever this dialog does later;
    // they are written at once as well.
    if (result == wxID_OK) {
        // The preview is rebuilt from the formats the name dialog has just stored.
        RefreshPreview();
        Settings().Save();
    }
}

void TavCaptureSettingsDlg::OnCheckUpdate(wxCommandEvent& event) {
    // Runs here, blocking the dialog; the button stays disabled meanwhile.
    CheckForUpdateFromButton(dynamic_cast<wxWindow*>(event.GetEventObject()));
}

// Each control found is copied back into the settings, and a setting whose control is missing
// keeps its value.
void TavCaptureSettingsDlg::OnOK(wxCommandEvent& event) {
    CaptureSettings& settings = Settings();
    const struct {
        const char* box;
        int bit;
    } modifiers[] = {{"ID_CHECKBOX_SHORTCUT_CTRL", HotKeyModifier::Ctrl},
                     {"ID_CHECKBOX_SHORTCUT_SHIFT", HotKeyModifier::Shift},
                     {"ID_CHECKBOX_SHORTCUT_ALT", HotKeyModifier::Alt}};
    // Only the three listed bits change, so any other bits in the mask survive; for example,
    // Ctrl|Shift with Shift unchecked and Alt checked becomes Ctrl|Alt.
    for (const auto& modifier : modifiers) {
        auto* box = FindControl<wxCheckBox>(this, modifier.box);
        if (!box) continue;
        if (box->GetValue())
            settings.hotKeyModifier |= modifier.bit;
        else
            settings.hotKeyModifier &= ~modifier.bit;
    }
    if (auto* key = FindControl<wxChoice>(this, "ID_CHOICE_SHORTCUT_KEY"))
        settings.hotKeyName = key->GetStringSelection();
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_AUTO_RUN"))
        settings.SetAutoRun(box->GetValue());
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_AUTOUPDATE"))
        settings.autoUpdate = box->GetValue();
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_CLOSE_TO_TRAY"))
        settings.closeToTray = box->GetValue();
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_NOTIFY"))
        settings.notifyAfterCapture = box->GetValue();
    if (auto* delay = FindControl<wxSpinCtrl>(this, "ID_SPINCTRL_SETTINGS_DELAY"))
        settings.captureDelay = delay->GetValue();
    if (auto* box = FindControl<wxCheckBox>(this, "ID_CHECKBOX_EDIT_BEFORE_SENDING"))
        settings.editBeforeSending = box->GetValue();
    if (auto* askFor = FindControl<wxRadioButton>(this, "ID_RADIOBUTTON_FILENAME_ASKFOR"))
        settings.captureNameMethod =
            askFor->GetValue() ? CaptureNameMethod::AskFor : CaptureNameMethod::Auto;
    if (auto* folder = FindControl<wxDirPickerCtrl>(this, "ID_DIRPICKERCTRL_TARGET_FOLDER")) {
        // An emptied field would otherwise make the file-system root the capture
        // folder; it keeps the current folder instead.
        if (!folder->GetPath().empty()) settings.SetCaptureFolder(folder->GetPath());
    }
    if (auto* book = FindControl<wxChoicebook>(this, "ID_CHOICEBOOK_FILETYPE")) {
        // GetSelection gives wxNOT_FOUND (-1) when no page is chosen; that value, or any page
        // outside Png..Xpm, is stored as Png.
        const int page = book->GetSelection();
        settings.captureFileType = page >= CaptureFileType::Png && page <= CaptureFileType::Xpm
                                       ? page
                                       : CaptureFileType::Png;
    }
    if (auto* png = FindControl<wxChoice>(this, "ID_CHOICE_FILE_PNG_COLORS"))
        settings.pngColorMode = png->GetSelection();
    if (auto* quality = FindControl<wxSlider>(this, "ID_SLIDERFILE_JPG_QUALITY"))
        settings.jpgQuality = quality->GetValue();
    if (auto* bmp = FindControl<wxChoice>(this, "ID_CHOICE_FILE_BMP_COLORS"))
        settings.bmpColorMode = bmp->GetSelection();
    // Skipping lets wxDialog's default OK handling run, which validates the controls, transfers
    // their data and ends the modal run with wxID_OK.
    event.Skip();  // the dialog's own OK handling ends the modal run
}

void TavCaptureSettingsDlg::Run(wxWindow* parent, const std::function<void()>& reRegisterHotKey) {
    // The key and its modifiers are read before the dialog runs, because OnOK writes straight into
    // the same settings; comparing afterwards shows whether they changed.
    const int modifier = Settings().hotKeyModifier;
    const int code = Settings().HotKeyCode();
    int result;
    {
        // The dialog is destroyed at the end of this block, before the settings are saved and the
        // hot key is registered again.
        TavCaptureSettingsDlg dialog(parent);
        result = dialog.ShowModal();
    }
    // What the user confirmed is written at once: a crash or a kill later must not
    // lose it.
    if (result == wxID_OK) Settings().Save();
    // HotKeyCode comes from the stored settings, so changing only the key with the same modifiers
    // also leads to registering again, while a cancelled dialog never does.
    if (Settings().hotKeyModifier != modifier || Settings().HotKeyCode() != code)
        reRegisterHotKey();
}
