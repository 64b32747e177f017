// The main dialog: construction from the archive, its controls and their settings.
#include "ui/TavCaptureDlg.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/clrpicker.h>
#include <wx/filepicker.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

#include "capture/CaptureController.h"
#include "overlay/AppIcons.h"
#include "platform/Accessibility.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "ui/FindControl.h"
#include "ui/LenientNumber.h"
#include "ui/TavCaptureAboutDlg.h"
#include "ui/TavCaptureSettingsDlg.h"
#include "ui/TavCaptureTaskBarIcon.h"
#include "ui/TavTransparentButton.h"
#include "ui/UpdateCheck.h"

// The hot-key event type; the table routes it, with the id CaptureHotKeyId, to OnHotKey.
wxDEFINE_EVENT(EVT_TAV_HOTKEY, wxKeyEvent);

namespace {
// Indexed by mode value in the order Window, Region, Scrolling, FullScreen; SelectMode,
// ModeButtonId and OnModePage all index it with a mode.
const char* const modeButtonNames[] = {"ID_BITMAPBUTTON_WINDOW", "ID_BITMAPBUTTON_REGION",
                                       "ID_BITMAPBUTTON_SCROLLING", "ID_BITMAPBUTTON_FULLSCREEN"};
// The constructor gives these boxes a numeric filter. Their values are still read with
// LenientNumber, which accepts whatever they hold.
const char* const filteredTexts[] = {
    "ID_TEXTCTRL_REGION_FIXED_START_X", "ID_TEXTCTRL_REGION_FIXED_START_Y",
    "ID_TEXTCTRL_REGION_FIXED_WIDTH", "ID_TEXTCTRL_REGION_FIXED_HEIGHT",
    "ID_TEXTCTRL_PAGE_INTERVAL"};

// The named object of the archive, or null (with no error message) when absent.
bool InArchive(const char* name) {
    // Callers check this before loading optional bitmaps, so an absent name is simply skipped.
    return wxXmlResource::Get()->GetResourceNode(name) != nullptr;
}

// Plain decimal with no grouping, so LenientNumber reads it back unchanged.
wxString Decimal(int value) {
    return wxString::Format("%d", value);
}

// How long the controls stay untouched before their values count as settled.
constexpr int settleDelayMs = 1000;

// Selects the item that shows `value`. A value the list lacks (from a hand-edited
// settings file) is added in numeric order: a choice showing another value, or none,
// would store that one at the next change.
void SelectNumber(wxChoice* choice, int value) {
    const wxString text = Decimal(value);
    // An exact, case-sensitive match with the decimal text.
    int item = choice->FindString(text, true);
    if (item == wxNOT_FOUND) {
        unsigned int at = 0;
        while (at < choice->GetCount() && LenientNumber(choice->GetString(at)) < value) ++at;
        item = choice->Insert(text, at);
    }
    choice->SetSelection(item);
}
}  // namespace

// Most controls here only mark the settings dirty through OnDeferredChange, and
// TransferControlsToSettings reads them all at once. The others write their own setting
// immediately in their handlers.
wxBEGIN_EVENT_TABLE(TavCaptureDlg, wxDialog)
    EVT_CLOSE(TavCaptureDlg::OnClose)
    EVT_ICONIZE(TavCaptureDlg::OnIconize)
    EVT_IDLE(TavCaptureDlg::OnIdle)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_ABOUT"), TavCaptureDlg::OnAbout)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_OPTIONS"), TavCaptureDlg::OnOptions)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_HELP"), TavCaptureDlg::OnHelp)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_SUPPORT"), TavCaptureDlg::OnSupport)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_WINDOW"), TavCaptureDlg::OnModeWindow)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_REGION"), TavCaptureDlg::OnModeRegion)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_SCROLLING"), TavCaptureDlg::OnModeScrolling)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_FULLSCREEN"), TavCaptureDlg::OnModeFullScreen)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_CAPTURE"), TavCaptureDlg::OnCapture)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_MORE_SETTINGS"), TavCaptureDlg::OnMoreSettings)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_REGION_FIXED_START"), TavCaptureDlg::OnFixedStart)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_REGION_FIXED_REGION"), TavCaptureDlg::OnFixedRegion)
    EVT_TEXT(XRCID("ID_TEXTCTRL_REGION_FIXED_START_X"), TavCaptureDlg::OnDeferredChange)
    EVT_TEXT(XRCID("ID_TEXTCTRL_REGION_FIXED_START_Y"), TavCaptureDlg::OnDeferredChange)
    EVT_TEXT(XRCID("ID_TEXTCTRL_REGION_FIXED_WIDTH"), TavCaptureDlg::OnDeferredChange)
    EVT_TEXT(XRCID("ID_TEXTCTRL_REGION_FIXED_HEIGHT"), TavCaptureDlg::OnDeferredChange)
    EVT_BUTTON(XRCID("ID_BUTTON_PICK_REGION"), TavCaptureDlg::OnPickRegion)
    EVT_CHOICE(XRCID("ID_CHOICE_SAMPLE_WINDOW"), TavCaptureDlg::OnDeferredChange)
    EVT_CHOICE(XRCID("ID_CHOICE_SAMPLE_SCALE"), TavCaptureDlg::OnDeferredChange)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_SCROLL_FROM_TOP"), TavCaptureDlg::OnDeferredChange)
    EVT_TEXT(XRCID("ID_TEXTCTRL_PAGE_INTERVAL"), TavCaptureDlg::OnDeferredChange)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_CURSOR"), TavCaptureDlg::OnCursor)
    EVT_SPINCTRL(XRCID("ID_SPINCTRL_DELAY"), TavCaptureDlg::OnDelay)
    EVT_CHOICE(XRCID("ID_CHOICE_FULLSCREEN_MONITOR"), TavCaptureDlg::OnFullScreenMonitor)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_TARGET_CLIPBOARD"), TavCaptureDlg::OnDeferredChange)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_TARGET_FILE"), TavCaptureDlg::OnFileTarget)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_TARGET_PROGRAM"), TavCaptureDlg::OnDeferredChange)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_EDIT_BEFORE_SENDING"), TavCaptureDlg::OnDeferredChange)
    EVT_FILEPICKER_CHANGED(XRCID("ID_FILEPICKERCTRL_TARGET_PROGRAM"),
                           TavCaptureDlg::OnTargetProgramPath)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_EFFECT_STROKE"), TavCaptureDlg::OnStroke)
    EVT_CHOICE(XRCID("ID_CHOICE_EFFECT_STROKE_WIDTH"), TavCaptureDlg::OnStrokeWidth)
    EVT_COLOURPICKER_CHANGED(XRCID("ID_COLOURPICKERCTRL_EFFECT_STROKE"),
                             TavCaptureDlg::OnStrokeColour)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_EFFECT_EXTRAPIXELS"), TavCaptureDlg::OnExtraPixels)
    EVT_CHOICE(XRCID("ID_CHOICE_EFFECT_EXTRAPIXELS"), TavCaptureDlg::OnExtraPixelsWidth)
    EVT_COLOURPICKER_CHANGED(XRCID("ID_COLOURPICKERCTRL_BACKGROUND"),
                             TavCaptureDlg::OnBackgroundColour)
    wx__DECLARE_EVT1(EVT_TAV_HOTKEY, CaptureHotKeyId, wxKeyEventHandler(TavCaptureDlg::OnHotKey))
wxEND_EVENT_TABLE()

TavCaptureDlg::TavCaptureDlg() {
    // Registered before loading, so the archive can build the transparent buttons it names.
    TavTransparentButtonXmlHandler::Register();
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    // On failure `loaded` stays false and the rest is skipped, so the destructor leaves `current`
    // and the hot key alone.
    if (!wxXmlResource::Get()->LoadDialog(this, nullptr, "ID_TAVCAPTUREDLG")) {
        wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
        return;
    }
    loaded = true;
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);

    // FindControl returns null for an absent box, which is simply skipped here.
    for (const char* name : filteredTexts) {
        if (auto* text = FindControl<wxTextCtrl>(this, name))
            text->SetValidator(wxTextValidator(wxFILTER_NUMERIC));
    }
    // A double click arrives at the button itself, not at the dialog.
    for (const char* name : modeButtonNames)
        Button(name)->Bind(wxEVT_LEFT_DCLICK, &TavCaptureDlg::OnModeButtonDoubleClick, this);

    Button("ID_BITMAPBUTTON_WINDOW")->SetLabel(_("&Window"));
    Button("ID_BITMAPBUTTON_REGION")->SetLabel(_("&Region"));
    Button("ID_BITMAPBUTTON_SCROLLING")->SetLabel(_("&Scrolling"));
    Button("ID_BITMAPBUTTON_FULLSCREEN")->SetLabel(_("&FullScreen"));
    // The mode buttons stay pressed in: a screen reader tells which one is.
    for (const char* name : modeButtonNames) Button(name)->SetToggleState(false);
    CaptureSettings& settings = Settings();
    // A saved mode that is out of range leaves every mode button released.
    if (settings.mode >= CaptureMode::Window && settings.mode <= CaptureMode::FullScreen)
        SelectMode(modeButtonNames[settings.mode]);

    // wxTRANSLATE only marks the strings for the message catalogue; wxGetTranslation looks each
    // one up at run time in the loop below.
    const std::pair<const char*, const char*> utilities[] = {
        {"ID_BITMAPBUTTON_ABOUT", wxTRANSLATE("&About")},
        {"ID_BITMAPBUTTON_HELP", wxTRANSLATE("&Help")},
        {"ID_BITMAPBUTTON_OPTIONS", wxTRANSLATE("&Options")},
        {"ID_BITMAPBUTTON_SUPPORT", wxTRANSLATE("S&upport")}};
    for (const auto& utility : utilities)
        Button(utility.first)->SetLabel(wxGetTranslation(utility.second));
    // These stay highlighted, because SelectMode only clears the highlight of the mode buttons.
    for (const auto& utility : utilities) Button(utility.first)->SetHighlighted(true);
    Button("ID_BITMAPBUTTON_CAPTURE")->SetLabel(_("&Capture"));
    Button("ID_BITMAPBUTTON_MORE_SETTINGS")->SetLabel(_("Commo&n and Specific Mode Settings"));
    // The panel starts hidden; ToggleSettingsPanel later shows it and swaps the button's bitmaps
    // to match.
    if (auto* panel = FindControl<wxPanel>(this, "ID_PANEL_SETTINGS")) panel->Hide();
    Button("ID_BITMAPBUTTON_MORE_SETTINGS")->SetExpandedState(false);
    DescribeFields();
    // Escape does what the window's close button does.
    Bind(wxEVT_CHAR_HOOK, &TavCaptureDlg::OnCharHook, this);
    // Return right after the start captures.
    Button("ID_BITMAPBUTTON_CAPTURE")->SetFocus();

    // Filled before the change bindings below exist, so filling does not start the settle timer.
    // Only the table's OnDeferredChange runs, which is why the dirty flag is reset afterwards.
    SetControlsFromSettings();
    settingsDirty = false;  // filling the texts raised their change events

    // Every change the user makes here is written to the settings file once the
    // changes settle (a typed number is many changes), not only at the end of the
    // program: a crash must not lose them. Handlers of the table run as before.
    settleTimer.SetOwner(this);
    // Dynamically bound handlers run before the table's. OnUserChange calls Skip, so the table's
    // handlers still see each event.
    Bind(wxEVT_TIMER, &TavCaptureDlg::OnSettled, this, settleTimer.GetId());
    for (wxEventType type : {wxEVT_CHECKBOX, wxEVT_CHOICE, wxEVT_TEXT})
        Bind(type, &TavCaptureDlg::OnUserChange, this);
    Bind(wxEVT_SPINCTRL, &TavCaptureDlg::OnUserChange, this);
    Bind(wxEVT_COLOURPICKER_CHANGED, &TavCaptureDlg::OnUserChange, this);
    Bind(wxEVT_FILEPICKER_CHANGED, &TavCaptureDlg::OnUserChange, this);
    // Of all the buttons, only the four mode buttons restart the timer; Capture, About and the
    // rest do not.
    for (const char* name : modeButtonNames)
        Bind(wxEVT_BUTTON, &TavCaptureDlg::OnUserChange, this, XRCID(name));
    // Bound only to the profile book, whose page change acts as a mode change.
    Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, &TavCaptureDlg::OnModePage, this,
         XRCID("ID_CHOICEBOOK_PROFILES"));

    GetSizer()->SetSizeHints(this);
    Centre();

    SetIcons(AppIconBundle());

    RegisterCaptureHotKey(true);
    if (trayIcon) trayIcon->ShowTrayIcon();

    // Published only after construction has got this far, so a dialog whose load failed is never
    // `current`.
    current = this;
    pickRegionPending = capturePending = wasShown = iconizedForCapture = false;

    if (Settings().autoUpdate) StartAutomaticUpdateCheck();
}

TavCaptureDlg::~TavCaptureDlg() {
    // Stopped first, even for a dialog that failed to load, so no settle event can reach a dialog
    // being destroyed.
    settleTimer.Stop();
    if (!loaded) return;
    current = nullptr;
    UnregisterCaptureHotKey();
}

// Writes every control from Settings(). Setting the texts raises their change events, which mark
// the settings dirty; the constructor clears that mark afterwards.
void TavCaptureDlg::SetControlsFromSettings() {
    CaptureSettings& settings = Settings();
    XRCCTRL(*this, "ID_CHECKBOX_REGION_FIXED_START", wxCheckBox)
        ->SetValue(settings.regionFixedStartPoint);
    XRCCTRL(*this, "ID_CHECKBOX_REGION_FIXED_REGION", wxCheckBox)
        ->SetValue(settings.regionFixedRegion);
    const std::pair<const char*, int> texts[] = {
        {"ID_TEXTCTRL_REGION_FIXED_START_X", settings.regionFixedStartX},
        {"ID_TEXTCTRL_REGION_FIXED_START_Y", settings.regionFixedStartY},
        {"ID_TEXTCTRL_REGION_FIXED_WIDTH", settings.regionFixedWidth},
        {"ID_TEXTCTRL_REGION_FIXED_HEIGHT", settings.regionFixedHeight}};
    for (const auto& text : texts)
        XRCCTRL(*this, text.first, wxTextCtrl)->SetValue(Decimal(text.second));
    XRCCTRL(*this, "ID_TEXTCTRL_REGION_FIXED_START_X", wxTextCtrl)
        ->Enable(settings.regionFixedStartPoint);
    XRCCTRL(*this, "ID_TEXTCTRL_REGION_FIXED_START_Y", wxTextCtrl)
        ->Enable(settings.regionFixedStartPoint);
    XRCCTRL(*this, "ID_TEXTCTRL_REGION_FIXED_WIDTH", wxTextCtrl)
        ->Enable(settings.regionFixedRegion);
    XRCCTRL(*this, "ID_TEXTCTRL_REGION_FIXED_HEIGHT", wxTextCtrl)
        ->Enable(settings.regionFixedRegion);
    // The pick button is enabled when either fixed option is on, and only while picking is
    // available.
    EnablePickButton(settings.regionFixedStartPoint || settings.regionFixedRegion);

    const std::pair<const char*, int> samples[] = {
        {"ID_CHOICE_SAMPLE_WINDOW", settings.sampleWindowSize},
        {"ID_CHOICE_SAMPLE_SCALE", settings.sampleScaleSize}};
    for (const auto& sample : samples)
        SelectNumber(XRCCTRL(*this, sample.first, wxChoice), sample.second);

    XRCCTRL(*this, "ID_CHECKBOX_SCROLL_FROM_TOP", wxCheckBox)->SetValue(settings.scrollFromTop);
    XRCCTRL(*this, "ID_TEXTCTRL_PAGE_INTERVAL", wxTextCtrl)
        ->SetValue(Decimal(settings.scrollInterval));
    XRCCTRL(*this, "ID_CHECKBOX_CURSOR", wxCheckBox)->SetValue(settings.includeCursor);
    XRCCTRL(*this, "ID_SPINCTRL_DELAY", wxSpinCtrl)->SetValue(settings.captureDelay);
    // Item 1 is the monitor under the pointer; any other setting shows item 0.
    XRCCTRL(*this, "ID_CHOICE_FULLSCREEN_MONITOR", wxChoice)
        ->SetSelection(settings.fullScreenMonitor == FullScreenMonitor::UnderPointer ? 1 : 0);

    // A target type of zero counts as clipboard, which matches NormalizeTargets forcing the
    // clipboard on when all three targets are off.
    NormalizeTargets(settings.targetType & CaptureTarget::File,
                     (settings.targetType & CaptureTarget::Clipboard) || settings.targetType == 0,
                     settings.targetType & CaptureTarget::Program);
    XRCCTRL(*this, "ID_FILEPICKERCTRL_TARGET_PROGRAM", wxFilePickerCtrl)
        ->SetPath(settings.targetProgram);
    XRCCTRL(*this, "ID_CHECKBOX_EDIT_BEFORE_SENDING", wxCheckBox)
        ->SetValue(settings.editBeforeSending);

    XRCCTRL(*this, "ID_CHECKBOX_EFFECT_STROKE", wxCheckBox)->SetValue(settings.strokeApply);
    // The stroke controls are enabled only while the box is checked, here and in OnStroke.
    EnableStrokeControls(settings.strokeApply);
    SelectNumber(XRCCTRL(*this, "ID_CHOICE_EFFECT_STROKE_WIDTH", wxChoice), settings.strokeWidth);
    XRCCTRL(*this, "ID_COLOURPICKERCTRL_EFFECT_STROKE", wxColourPickerCtrl)
        ->SetColour(settings.strokeColor);

    XRCCTRL(*this, "ID_CHECKBOX_EFFECT_EXTRAPIXELS", wxCheckBox)
        ->SetValue(settings.extraWidthApply);
    EnableExtraPixelsControls(settings.extraWidthApply);
    SelectNumber(XRCCTRL(*this, "ID_CHOICE_EFFECT_EXTRAPIXELS", wxChoice), settings.extraWidth);
    XRCCTRL(*this, "ID_COLOURPICKERCTRL_BACKGROUND", wxColourPickerCtrl)
        ->SetColour(settings.backgroundColor);
}

TavTransparentButton* TavCaptureDlg::Button(const char* name) const {
    return FindControl<TavTransparentButton>(this, name);
}

// Set by the constructor and cleared by the destructor. Being atomic, it can be read and written
// from different threads without a data race.
std::atomic<TavCaptureDlg*> TavCaptureDlg::current{nullptr};

// An id to hand to PostButtonClick, like ModeButtonId.
int TavCaptureDlg::CaptureButtonId() {
    return XRCID("ID_BITMAPBUTTON_CAPTURE");
}

int TavCaptureDlg::ModeButtonId(int mode) {
    // Zero for a mode out of range; otherwise the id of that mode's button.
    if (mode < CaptureMode::Window || mode > CaptureMode::FullScreen) return 0;
    return XRCID(modeButtonNames[mode]);
}

void TavCaptureDlg::PostButtonClick(int buttonId) {
    // Queued rather than processed: the click is handled on a later pass of the event loop, with
    // the button as its source, as if the user had pressed it.
    wxCommandEvent* click = new wxCommandEvent(wxEVT_BUTTON, buttonId);
    click->SetEventObject(FindWindow(buttonId));
    wxQueueEvent(this, click);
}

// Turns the book to the page of Settings().mode, not of `buttonName`, which is why the handlers
// set the mode before calling. It then presses and highlights `buttonName`'s button and releases
// the others.
void TavCaptureDlg::SelectMode(const wxString& buttonName) {
    // The page follows the mode even when the button already shows it.
    int mode = Settings().mode;
    auto* book = XRCCTRL(*this, "ID_CHOICEBOOK_PROFILES", wxChoicebook);
    // ChangeSelection sends no page-change event, so OnModePage is not called back from here.
    if (mode >= CaptureMode::Window && mode <= CaptureMode::FullScreen &&
        static_cast<size_t>(mode) < book->GetPageCount() && book->GetSelection() != mode)
        book->ChangeSelection(mode);
    TavTransparentButton* selected = FindControl<TavTransparentButton>(this, buttonName.c_str());
    // An unknown name, or a button already highlighted, leaves the buttons as they are.
    if (!selected || selected->IsHighlighted()) return;
    for (const char* name : modeButtonNames) {
        Button(name)->SetHighlighted(false);
        Button(name)->SetToggleState(Button(name) == selected);
    }
    selected->SetHighlighted(true);
}

void TavCaptureDlg::DescribeFields() {
    // Labels fields from the layout first; the names set below then cover the fields a nearby
    // caption does not describe well.
    platform::LabelFieldsByLayout(this);
    // The program's path has the target box before it, not a caption.
    auto* program = XRCCTRL(*this, "ID_FILEPICKERCTRL_TARGET_PROGRAM", wxFilePickerCtrl);
    auto* programBox = XRCCTRL(*this, "ID_CHECKBOX_TARGET_PROGRAM", wxCheckBox);
    // The picker has a text part only in some styles, so it is checked before being labelled.
    if (program->GetTextCtrl()) {
        platform::SetAccessibleLabel(programBox, program->GetTextCtrl());
        platform::SetAccessibleName(program->GetTextCtrl(), _("Program to open captures"));
    }
    platform::SetAccessibleLabel(programBox, program->GetPickerCtrl());
    platform::SetAccessibleName(program->GetPickerCtrl(), _("Choose the program"));
    // Captions shared by two rows ("Width:") or half a sentence ("pixels, zoomed") say
    // too little on their own.
    const std::pair<const char*, wxString> names[] = {
        {"ID_CHOICE_EFFECT_STROKE_WIDTH", _("Stroke width")},
        {"ID_CHOICE_EFFECT_EXTRAPIXELS", _("Margin width")},
        {"ID_CHOICE_SAMPLE_WINDOW", _("Magnifier samples")},
        {"ID_CHOICE_SAMPLE_SCALE", _("Magnifier zoom")},
        {"ID_TEXTCTRL_REGION_FIXED_START_X", _("Start point X")},
        {"ID_TEXTCTRL_REGION_FIXED_START_Y", _("Start point Y")},
        {"ID_TEXTCTRL_REGION_FIXED_WIDTH", _("Region width")},
        {"ID_TEXTCTRL_REGION_FIXED_HEIGHT", _("Region height")}};
    for (const auto& name : names)
        platform::SetAccessibleName(FindWindow(XRCID(name.first)), name.second);
    const std::pair<const char*, wxString> colours[] = {
        {"ID_COLOURPICKERCTRL_EFFECT_STROKE", _("Stroke colour")},
        {"ID_COLOURPICKERCTRL_BACKGROUND", _("Background colour")}};
    for (const auto& colour : colours) {
        platform::SetAccessibleName(
            XRCCTRL(*this, colour.first, wxColourPickerCtrl)->GetPickerCtrl(), colour.second);
    }
    auto* book = XRCCTRL(*this, "ID_CHOICEBOOK_PROFILES", wxChoicebook);
    platform::SetAccessibleName(book->GetChoiceCtrl(), _("Settings of the mode"));
}

void TavCaptureDlg::OnCharHook(wxKeyEvent& event) {
    // Only a bare Escape closes, the same way as the title-bar button. Shift+Escape and every
    // other key go on to their normal handling.
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        Close();
        return;
    }
    event.Skip();
}

// Sets the three target boxes from the flags. If all three are off, the clipboard is turned on.
// For example, file off and program on shows the file box undetermined when it has three states.
// `fileShownUndetermined` records that for OnFileTarget.
void TavCaptureDlg::NormalizeTargets(bool file, bool clipboard, bool program) {
    if (!file && !clipboard && !program) clipboard = true;
    auto* clipboardBox = XRCCTRL(*this, "ID_CHECKBOX_TARGET_CLIPBOARD", wxCheckBox);
    auto* fileBox = XRCCTRL(*this, "ID_CHECKBOX_TARGET_FILE", wxCheckBox);
    auto* programBox = XRCCTRL(*this, "ID_CHECKBOX_TARGET_PROGRAM", wxCheckBox);
    clipboardBox->SetValue(clipboard);
    programBox->SetValue(program);
    // The program target writes the file anyway: say so with the third state. The
    // file box is always set through its three states: on GTK a plain SetValue leaves
    // the third state showing.
    wxCheckBoxState fileState = file ? wxCHK_CHECKED : wxCHK_UNCHECKED;
    if (!file && program && fileBox->Is3State()) fileState = wxCHK_UNDETERMINED;
    fileBox->Set3StateValue(fileState);
    XRCCTRL(*this, "ID_FILEPICKERCTRL_TARGET_PROGRAM", wxFilePickerCtrl)->Enable(program);
    fileShownUndetermined = fileState == wxCHK_UNDETERMINED;
}

// Reads every deferred control into Settings(); the immediate ones have already been written by
// their own handlers. The targets pass through NormalizeTargets before being read back, so three
// cleared boxes are stored as clipboard only.
void TavCaptureDlg::TransferControlsToSettings() {
    CaptureSettings& settings = Settings();
    auto checked = [this](const char* name) {
        return XRCCTRL(*this, name, wxCheckBox)->GetValue();
    };
    auto number = [this](const char* name) {
        return LenientNumber(XRCCTRL(*this, name, wxTextCtrl)->GetValue());
    };
    auto chosen = [this](const char* name) {
        return LenientNumber(XRCCTRL(*this, name, wxChoice)->GetStringSelection());
    };
    settings.regionFixedStartPoint = checked("ID_CHECKBOX_REGION_FIXED_START");
    settings.regionFixedRegion = checked("ID_CHECKBOX_REGION_FIXED_REGION");
    settings.regionFixedStartX = number("ID_TEXTCTRL_REGION_FIXED_START_X");
    settings.regionFixedStartY = number("ID_TEXTCTRL_REGION_FIXED_START_Y");
    settings.regionFixedWidth = number("ID_TEXTCTRL_REGION_FIXED_WIDTH");
    settings.regionFixedHeight = number("ID_TEXTCTRL_REGION_FIXED_HEIGHT");
    settings.sampleWindowSize = chosen("ID_CHOICE_SAMPLE_WINDOW");
    settings.sampleScaleSize = chosen("ID_CHOICE_SAMPLE_SCALE");
    settings.scrollFromTop = checked("ID_CHECKBOX_SCROLL_FROM_TOP");
    settings.scrollInterval = BoundedScrollInterval(number("ID_TEXTCTRL_PAGE_INTERVAL"));

    auto* fileBox = XRCCTRL(*this, "ID_CHECKBOX_TARGET_FILE", wxCheckBox);
    // An undetermined box counts as unchecked, because it only shows the file that the program
    // target writes.
    auto fileChecked = [fileBox] { return fileBox->Get3StateValue() == wxCHK_CHECKED; };
    NormalizeTargets(fileChecked(), checked("ID_CHECKBOX_TARGET_CLIPBOARD"),
                     checked("ID_CHECKBOX_TARGET_PROGRAM"));
    settings.SetTarget(CaptureTarget::Clipboard, checked("ID_CHECKBOX_TARGET_CLIPBOARD"));
    settings.SetTarget(CaptureTarget::File, fileChecked());
    settings.SetTarget(CaptureTarget::Program, checked("ID_CHECKBOX_TARGET_PROGRAM"));
    settings.editBeforeSending = checked("ID_CHECKBOX_EDIT_BEFORE_SENDING");
}

void TavCaptureDlg::EnableStrokeControls(bool on) {
    for (const char* name :
         {"wxID_STATIC_EFFECT_STROKE_WIDTH", "ID_CHOICE_EFFECT_STROKE_WIDTH",
          "wxID_STATIC_EFFECT_STROKE_COLOR", "ID_COLOURPICKERCTRL_EFFECT_STROKE"})
        FindWindow(XRCID(name))->Enable(on);
}

void TavCaptureDlg::EnableExtraPixelsControls(bool on) {
    for (const char* name : {"wxID_STATIC_EFFECT_EXTRAPIXELS", "ID_CHOICE_EFFECT_EXTRAPIXELS"})
        FindWindow(XRCID(name))->Enable(on);
}

void TavCaptureDlg::EnablePickButton(bool on) {
    // The pick needs the selection overlay on the frozen screen.
    XRCCTRL(*this, "ID_BUTTON_PICK_REGION", wxButton)->Enable(on && pickRegionAvailable);
}

// Shows the panel if it is hidden and hides it otherwise. The button then gets the images for the
// opposite action, so an open panel shows the hide set. Images the archive lacks leave the
// button's current ones in place.
void TavCaptureDlg::ToggleSettingsPanel() {
    auto* panel = FindControl<wxPanel>(this, "ID_PANEL_SETTINGS");
    TavTransparentButton* button = Button("ID_BITMAPBUTTON_MORE_SETTINGS");
    if (!panel || !button) return;
    const bool showNow = !panel->IsShown();
    const char* const showSet[] = {"EXID_BITMAP_MORE_SETTINGS_SHOW_NORMAL",
                                   "EXID_BITMAP_MORE_SETTINGS_SHOW_HOVER",
                                   "EXID_BITMAP_MORE_SETTINGS_SHOW_SELECTED"};
    const char* const hideSet[] = {"EXID_BITMAP_MORE_SETTINGS_HIDE_NORMAL",
                                   "EXID_BITMAP_MORE_SETTINGS_HIDE_HOVER",
                                   "EXID_BITMAP_MORE_SETTINGS_HIDE_SELECTED"};
    const char* const* names = showNow ? hideSet : showSet;
    wxBitmapBundle bitmaps[3];
    for (int i = 0; i < 3; ++i) {
        if (InArchive(names[i])) bitmaps[i] = LoadBundle(names[i]);
    }
    panel->Show(showNow);
    button->SetExpandedState(showNow);
    if (bitmaps[0].IsOk()) button->SetBitmapLabel(bitmaps[0]);
    if (bitmaps[1].IsOk()) button->SetBitmapCurrent(bitmaps[1]);
    if (bitmaps[2].IsOk()) button->SetBitmapPressed(bitmaps[2]);
    button->Refresh();
    // The size hints are recomputed, so the dialog grows or shrinks with the panel.
    GetSizer()->SetSizeHints(this);
}

// Falls back to the single bitmap when the _2X image is absent or fails to load. A failed normal
// load gives a bundle that ToggleSettingsPanel skips through IsOk.
wxBitmapBundle TavCaptureDlg::LoadBundle(const char* name) {
    // The 2x image beside the normal one keeps the button sharp on scaled screens.
    wxBitmap normal = wxXmlResource::Get()->LoadBitmap(name);
    wxString twice = wxString(name) + "_2X";
    if (normal.IsOk() && InArchive(twice.c_str())) {
        wxBitmap large = wxXmlResource::Get()->LoadBitmap(twice);
        if (large.IsOk()) return wxBitmapBundle::FromBitmaps(normal, large);
    }
    return wxBitmapBundle(normal);
}

// --- event handlers --------------------------------------------------------------------

void TavCaptureDlg::OnAbout(wxCommandEvent&) {
    OpenAfterClick([this] {
        // A modal dialog on the stack, destroyed when ShowModal returns.
        TavCaptureAboutDlg about(this);
        about.ShowModal();
    });
}

void TavCaptureDlg::OnOptions(wxCommandEvent&) {
    OpenAfterClick([this] {
        // The callback drops and re-registers the hot key, so the key follows what the settings
        // dialog now holds.
        TavCaptureSettingsDlg::Run(this, [this] {
            UnregisterCaptureHotKey();
            RegisterCaptureHotKey();
        });
        // The one setting both dialogs show: this box must not write back what was before.
        XRCCTRL(*this, "ID_CHECKBOX_EDIT_BEFORE_SENDING", wxCheckBox)
            ->SetValue(Settings().editBeforeSending);
        // So does the delay.
        XRCCTRL(*this, "ID_SPINCTRL_DELAY", wxSpinCtrl)->SetValue(Settings().captureDelay);
    });
}

// A screen reader that presses a button waits until the press has been handled: a
// dialog run inside the handler would hold it (and its user) for as long as it is open.
void TavCaptureDlg::OpenAfterClick(std::function<void()> open) {
    // `dialogQueued` allows one pending open at a time. It is cleared just before `open` runs, so
    // it does not stay set while the dialog is open.
    if (dialogQueued) return;  // a second click before it opened
    dialogQueued = true;
    CallAfter([this, open] {
        dialogQueued = false;
        open();
    });
}

void TavCaptureDlg::OnHelp(wxCommandEvent&) {
    OpenHelpPage();
}

void TavCaptureDlg::OnSupport(wxCommandEvent&) {
    OpenSupportPage();
}

void TavCaptureDlg::OnModeWindow(wxCommandEvent&) {
    Settings().mode = CaptureMode::Window;
    SelectMode("ID_BITMAPBUTTON_WINDOW");
}

void TavCaptureDlg::OnModeRegion(wxCommandEvent&) {
    Settings().mode = CaptureMode::Region;
    SelectMode("ID_BITMAPBUTTON_REGION");
}

void TavCaptureDlg::OnModeScrolling(wxCommandEvent&) {
    Settings().mode = CaptureMode::Scrolling;
    SelectMode("ID_BITMAPBUTTON_SCROLLING");
}

void TavCaptureDlg::OnModeFullScreen(wxCommandEvent&) {
    Settings().mode = CaptureMode::FullScreen;
    SelectMode("ID_BITMAPBUTTON_FULLSCREEN");
}

// The page selector is a mode selector too: a page the user picks selects its mode, as
// its button would, so page and mode never disagree.
void TavCaptureDlg::OnModePage(wxBookCtrlEvent& event) {
    const int page = event.GetSelection();
    // Pages outside the mode range are ignored.
    if (page < CaptureMode::Window || page > CaptureMode::FullScreen) return;
    Settings().mode = page;
    SelectMode(modeButtonNames[page]);
    // The mode is already written, so only the save timer needs restarting.
    SaveWhenSettled();
}

void TavCaptureDlg::OnCapture(wxCommandEvent&) {
    StartCapture();
}

// The hot key, the Capture button and a double click on a mode button all lead to StartCapture.
void TavCaptureDlg::OnHotKey(wxKeyEvent&) {
    StartCapture();
}

void TavCaptureDlg::OnModeButtonDoubleClick(wxMouseEvent& event) {
    event.Skip();  // the button still sees its second press
    StartCapture();
}

void TavCaptureDlg::OnMoreSettings(wxCommandEvent&) {
    ToggleSettingsPanel();
}

void TavCaptureDlg::OnFixedStart(wxCommandEvent& event) {
    settingsDirty = true;
    bool on = event.IsChecked();
    XRCCTRL(*this, "ID_TEXTCTRL_REGION_FIXED_START_X", wxTextCtrl)->Enable(on);
    XRCCTRL(*this, "ID_TEXTCTRL_REGION_FIXED_START_Y", wxTextCtrl)->Enable(on);
    EnablePickButton(on ||
                     XRCCTRL(*this, "ID_CHECKBOX_REGION_FIXED_REGION", wxCheckBox)->GetValue());
}

void TavCaptureDlg::OnFixedRegion(wxCommandEvent& event) {
    settingsDirty = true;
    bool on = event.IsChecked();
    XRCCTRL(*this, "ID_TEXTCTRL_REGION_FIXED_WIDTH", wxTextCtrl)->Enable(on);
    XRCCTRL(*this, "ID_TEXTCTRL_REGION_FIXED_HEIGHT", wxTextCtrl)->Enable(on);
    EnablePickButton(on ||
                     XRCCTRL(*this, "ID_CHECKBOX_REGION_FIXED_START", wxCheckBox)->GetValue());
}

void TavCaptureDlg::OnDeferredChange(wxCommandEvent&) {
    // Only marks the settings dirty; OnSettled reads all such controls at once.
    settingsDirty = true;
}

void TavCaptureDlg::OnUserChange(wxEvent& event) {
    // Receives the dialog's checkbox, choice, text, spin and picker events and the mode buttons'
    // clicks; every one of them restarts the timer.
    event.Skip();
    SaveWhenSettled();
}

void TavCaptureDlg::SaveWhenSettled() {
    // StartOnce restarts a running timer. Typing 1, 2 and 0 within a second therefore saves once,
    // a second after the 0.
    settleTimer.StartOnce(settleDelayMs);
}

void TavCaptureDlg::OnSettled(wxTimerEvent&) {
    // A transfer happens only when some deferred control changed. Save runs every time, which also
    // writes the values the immediate handlers have set.
    if (settingsDirty) {
        TransferControlsToSettings();
        settingsDirty = false;
    }
    Settings().Save();
}

void TavCaptureDlg::OnFileTarget(wxCommandEvent&) {
    settingsDirty = true;
    // The undetermined box says the program writes the file anyway; a click on it asks
    // for the file target itself. The toolkit would uncheck it, and the next transfer
    // show it undetermined again: the box could never be checked.
    auto* fileBox = XRCCTRL(*this, "ID_CHECKBOX_TARGET_FILE", wxCheckBox);
    // If the box showed the third state, the click ends checked, whatever the toolkit made of it;
    // otherwise the toolkit's new state stands.
    if (fileShownUndetermined) fileBox->Set3StateValue(wxCHK_CHECKED);
    fileShownUndetermined = fileBox->Get3StateValue() == wxCHK_UNDETERMINED;
}

void TavCaptureDlg::OnPickRegion(wxCommandEvent&) {
    // Only minimizes the dialog and records the pick as pending; nothing here starts the
    // selection.
    if (!pickRegionAvailable) return;
    WatchUncovered(false);
    Iconize(true);
    pickRegionPending = true;
}

void TavCaptureDlg::OnCursor(wxCommandEvent& event) {
    // The immediate handlers from here on write Settings() directly; the settle timer, restarted
    // by OnUserChange, then saves their values.
    Settings().includeCursor = event.IsChecked();
}

void TavCaptureDlg::OnDelay(wxSpinEvent& event) {
    Settings().captureDelay = event.GetPosition();
}

void TavCaptureDlg::OnFullScreenMonitor(wxCommandEvent& event) {
    // Item 1 means the monitor under the pointer, matching SetControlsFromSettings; any other item
    // means all monitors.
    Settings().fullScreenMonitor =
        event.GetSelection() == 1 ? FullScreenMonitor::UnderPointer : FullScreenMonitor::All;
}

void TavCaptureDlg::OnTargetProgramPath(wxFileDirPickerEvent& event) {
    Settings().targetProgram = event.GetPath();
}

void TavCaptureDlg::OnStroke(wxCommandEvent& event) {
    Settings().strokeApply = event.IsChecked();
    // The stroke controls follow the box at once, not only at the next settled save.
    EnableStrokeControls(event.IsChecked());
}

// The item's own number: a width added for a value from the file is not at its place
// in the one-to-ten list.
void TavCaptureDlg::OnStrokeWidth(wxCommandEvent& event) {
    Settings().strokeWidth = LenientNumber(event.GetString());
}

void TavCaptureDlg::OnStrokeColour(wxColourPickerEvent& event) {
    Settings().strokeColor = event.GetColour();
}

void TavCaptureDlg::OnExtraPixels(wxCommandEvent& event) {
    Settings().extraWidthApply = event.IsChecked();
    EnableExtraPixelsControls(event.IsChecked());
}

void TavCaptureDlg::OnExtraPixelsWidth(wxCommandEvent& event) {
    // As with the stroke width, the item's own text is read, so a value inserted from the settings
    // file is kept.
    Settings().extraWidth = LenientNumber(event.GetString());
}

void TavCaptureDlg::OnBackgroundColour(wxColourPickerEvent& event) {
    Settings().backgroundColor = event.GetColour();
}
