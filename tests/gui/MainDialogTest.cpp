// The main dialog: mode buttons and the fold-out panel driven by real pointer
// input; the deferred settings, the targets and the region flags.
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <utility>

#include "gui/DialogDriver.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "support/ScratchSettingsFile.h"
#include "support/SettingsRestorer.h"
#include "ui/TavCaptureDlg.h"
#include "ui/TavTransparentButton.h"

using namespace testdialogs;

namespace {

template <typename T>
T* Control(wxWindow& dialog, const char* name) {
    return dynamic_cast<T*>(dialog.FindWindow(XRCID(name)));
}

void Click(wxWindow* window) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(8, 8));
    simulator.MouseClick();
}

// Sets a check box as a click would, with the click's event.
void Tick(wxCheckBox* box, bool on) {
    box->SetValue(on);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(on);
    box->GetEventHandler()->ProcessEvent(click);
}

// Lets the dialog see idle time, so its deferred controls reach the settings.
void RunIdle(TavCaptureDlg& dialog) {
    WaitFor([&] { return !dialog.settingsDirty; });
}

// The size of the dialog's window as the X server has it now.
wxSize ServerClientSize(wxWindow& dialog) {
    wxRect rect;
    platform::Platform& platform = platform::Get();
    if (!platform.GetClientRect(platform.NativeWindow(&dialog), rect)) return wxSize();
    return rect.GetSize();
}

// Whether the control is on the screen where the toolkit put it: shown, and inside
// its dialog's window as the X server has it (a dialog that grows is resized by the
// window manager some time after the toolkit laid out the new controls).
bool OnScreen(wxWindow* control) {
    if (!control->IsShownOnScreen()) return false;
    wxWindow* top = wxGetTopLevelParent(control);
    wxRect window;
    platform::Platform& platform = platform::Get();
    if (!platform.GetClientRect(platform.NativeWindow(top), window)) return false;
    return window.Contains(control->GetScreenRect());
}

// Runs xdotool: real input through the X server, as a user's hands give it.
void Xdotool(const wxString& arguments) {
    ASSERT_EQ(wxExecute("xdotool " + arguments, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0) << arguments;
}

// Waits until the control is on the screen and stays where it is, then presses the
// pointer button (1 a click; 4 and 5 turn the wheel) at its centre. Near an edge a
// click can miss: a text box takes clicks only inside its padding.
void ClickReally(wxWindow* control, int button = 1) {
    wxRect rect;
    ASSERT_TRUE(WaitFor([&] {
        if (!OnScreen(control)) return false;
        const wxRect before = control->GetScreenRect();
        WaitFor([] { return false; }, 100);  // a layout still going on moves it
        rect = control->GetScreenRect();
        return rect == before && OnScreen(control);
    })) << control->GetName();
    const wxPoint centre = rect.GetPosition() + rect.GetSize() / 2;
    Xdotool(wxString::Format("mousemove %d %d click %d", centre.x, centre.y, button));
}

// Clicks into a text box, waits for the keyboard focus, and replaces its text by
// typing (an empty `typed` only deletes).
void TypeReally(wxTextCtrl* text, const wxString& typed) {
    ClickReally(text);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == text; })) << text->GetName();
    Xdotool("key --clearmodifiers ctrl+a BackSpace");
    if (!typed.empty()) Xdotool("type --delay 20 " + typed);
}

struct ShownDialog {
    TavCaptureDlg dialog;
    ShownDialog() {
        dialog.Show();
        WaitFor([this] { return dialog.IsShownOnScreen(); });
    }
    ~ShownDialog() { dialog.ShowWindowOnly(false); }
};

}  // namespace

TEST(MainDialog, ModeButtonsHighlightAndTurnThePage) {
    LoadArchive();
    Settings().mode = CaptureMode::Window;
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    ASSERT_TRUE(dialog.IsOk());
    auto* book = Control<wxChoicebook>(dialog, "ID_CHOICEBOOK_PROFILES");
    const char* names[] = {"ID_BITMAPBUTTON_WINDOW", "ID_BITMAPBUTTON_REGION",
                           "ID_BITMAPBUTTON_SCROLLING", "ID_BITMAPBUTTON_FULLSCREEN"};
    for (int mode : {CaptureMode::Region, CaptureMode::FullScreen, CaptureMode::Scrolling,
                     CaptureMode::Window}) {
        Click(Control<wxWindow>(dialog, names[mode]));
        EXPECT_TRUE(WaitFor([&] { return Settings().mode == mode; })) << mode;
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(Control<TavTransparentButton>(dialog, names[other])->IsHighlighted(),
                      other == mode)
                << mode << " " << other;
        EXPECT_EQ(book->GetSelection(), mode);
    }
    // The utility buttons stay highlighted; Capture and the panel button never are.
    for (const char* name : {"ID_BITMAPBUTTON_ABOUT", "ID_BITMAPBUTTON_HELP",
                             "ID_BITMAPBUTTON_OPTIONS", "ID_BITMAPBUTTON_SUPPORT"})
        EXPECT_TRUE(Control<TavTransparentButton>(dialog, name)->IsHighlighted()) << name;
    EXPECT_FALSE(Control<TavTransparentButton>(dialog, "ID_BITMAPBUTTON_CAPTURE")->IsHighlighted());
}

// The compact size is the client area: the outer size also holds the frame, which the
// window manager reports only some time after the dialog is first shown.
TEST(MainDialog, PanelTogglesBackToCompactSize) {
    LoadArchive();
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    auto* panel = Control<wxPanel>(dialog, "ID_PANEL_SETTINGS");
    auto* toggle = Control<TavTransparentButton>(dialog, "ID_BITMAPBUTTON_MORE_SETTINGS");
    ASSERT_FALSE(panel->IsShown());
    const wxSize compact = dialog.GetClientSize();
    Click(toggle);
    ASSERT_TRUE(WaitFor([&] { return panel->IsShownOnScreen(); }));
    EXPECT_GT(dialog.GetClientSize().y, compact.y + 100);
    ASSERT_TRUE(WaitFor([&] { return OnScreen(panel); })) << "the dialog did not grow";
    Click(toggle);
    ASSERT_TRUE(WaitFor([&] { return !panel->IsShown(); }));
    EXPECT_EQ(dialog.GetClientSize(), compact);
    // The window on the screen shrinks back too.
    EXPECT_TRUE(WaitFor([&] { return ServerClientSize(dialog) == compact; }))
        << ServerClientSize(dialog).x << "x" << ServerClientSize(dialog).y;
    // Back to the SHOW pictures.
    wxImage shownNow = toggle->GetBitmapLabel().ConvertToImage();
    wxImage show =
        wxXmlResource::Get()->LoadBitmap("EXID_BITMAP_MORE_SETTINGS_SHOW_NORMAL").ConvertToImage();
    ASSERT_EQ(shownNow.GetSize(), show.GetSize());
    EXPECT_EQ(0,
              memcmp(shownNow.GetData(), show.GetData(), show.GetWidth() * show.GetHeight() * 3));
}

// Typed intervals reach the settings at the next idle time; 0 and nothing store 200.
TEST(MainDialog, PageIntervalTypedByTheUser) {
    LoadArchive();
    Settings().mode = CaptureMode::Scrolling;
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    dialog.ToggleSettingsPanel();
    auto* interval = Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_PAGE_INTERVAL");
    ASSERT_TRUE(WaitFor([&] { return interval->IsShownOnScreen(); }));
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"250", 250}, {"0", 200}, {"", 200}, {"75", 75}};
    for (const auto& c : cases) {
        interval->SetValue(c.typed);  // raises the text event typing would
        RunIdle(dialog);
        EXPECT_EQ(Settings().scrollInterval, c.stored) << '"' << c.typed << '"';
    }
}

// From every stored combination of targets, a click on each box as GTK delivers it:
// afterwards the boxes show exactly the stored targets. The file box shows the third
// state while the program alone writes the file; unticking every target leaves the
// clipboard.
TEST(MainDialog, TargetBoxesShowTheStoredTargetsAfterEveryClick) {
    LoadArchive();
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    dialog.ToggleSettingsPanel();
    auto* clipboard = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_CLIPBOARD");
    auto* file = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_FILE");
    auto* program = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_PROGRAM");
    auto* picker = Control<wxFilePickerCtrl>(dialog, "ID_FILEPICKERCTRL_TARGET_PROGRAM");
    ASSERT_TRUE(WaitFor([&] { return file->IsShownOnScreen(); }));
    const std::pair<wxCheckBox*, int> boxes[] = {{clipboard, CaptureTarget::Clipboard},
                                                 {file, CaptureTarget::File},
                                                 {program, CaptureTarget::Program}};
    for (int start = 1; start <= 7; ++start) {
        for (const auto& [box, target] : boxes) {
            dialog.NormalizeTargets(start & CaptureTarget::File, start & CaptureTarget::Clipboard,
                                    start & CaptureTarget::Program);
            dialog.TransferControlsToSettings();
            ASSERT_EQ(Settings().targetType, start);
            gtk_button_clicked(GTK_BUTTON(box->GetHandle()));
            RunIdle(dialog);
            int expected = start ^ target;
            if (expected == 0) expected = CaptureTarget::Clipboard;
            const wxCheckBoxState fileShows = expected & CaptureTarget::File ? wxCHK_CHECKED
                                              : expected & CaptureTarget::Program
                                                  ? wxCHK_UNDETERMINED
                                                  : wxCHK_UNCHECKED;
            const std::string what =
                "from " + std::to_string(start) + ", click on " + std::to_string(target);
            EXPECT_EQ(Settings().targetType, expected) << what;
            EXPECT_EQ(clipboard->GetValue(), bool(expected & CaptureTarget::Clipboard)) << what;
            EXPECT_EQ(file->Get3StateValue(), fileShows) << what;
            EXPECT_EQ(program->GetValue(), bool(expected & CaptureTarget::Program)) << what;
            EXPECT_EQ(picker->IsEnabled(), bool(expected & CaptureTarget::Program)) << what;
        }
    }
}

// The delay and the monitor choice show the stored values and store what the user
// picks.
TEST(MainDialog, DelayAndMonitorChoice) {
    LoadArchive();
    testsupport::SettingsRestorer restore;
    Settings().captureDelay = 4;
    Settings().fullScreenMonitor = FullScreenMonitor::UnderPointer;
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    auto* delay = Control<wxSpinCtrl>(dialog, "ID_SPINCTRL_DELAY");
    auto* monitor = Control<wxChoice>(dialog, "ID_CHOICE_FULLSCREEN_MONITOR");
    EXPECT_EQ(delay->GetValue(), 4);
    EXPECT_EQ(monitor->GetSelection(), 1);
    delay->SetValue(9);
    wxSpinEvent spun(wxEVT_SPINCTRL, delay->GetId());
    spun.SetEventObject(delay);
    spun.SetPosition(9);
    delay->GetEventHandler()->ProcessEvent(spun);
    EXPECT_EQ(Settings().captureDelay, 9);
    monitor->SetSelection(0);
    wxCommandEvent chosen(wxEVT_CHOICE, monitor->GetId());
    chosen.SetEventObject(monitor);
    chosen.SetInt(0);
    monitor->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(Settings().fullScreenMonitor, FullScreenMonitor::All);
}

// The fixed flags enable their texts; the pick stays off while it cannot work.
TEST(MainDialog, FixedRegionControls) {
    LoadArchive();
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = false;
    Settings().regionFixedRegion = false;
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    dialog.ToggleSettingsPanel();
    auto* start = Control<wxCheckBox>(dialog, "ID_CHECKBOX_REGION_FIXED_START");
    auto* x = Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_REGION_FIXED_START_X");
    auto* width = Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_REGION_FIXED_WIDTH");
    ASSERT_TRUE(WaitFor([&] { return start->IsShownOnScreen(); }));
    EXPECT_FALSE(x->IsEnabled());
    EXPECT_FALSE(width->IsEnabled());
    Tick(start, true);
    EXPECT_TRUE(x->IsEnabled());
    EXPECT_FALSE(width->IsEnabled());
    RunIdle(dialog);
    EXPECT_TRUE(Settings().regionFixedStartPoint);
    EXPECT_FALSE(Settings().regionFixedRegion);
}

// The panel's controls driven by real clicks, wheel turns and typing: what a user
// does reaches the settings.
TEST(MainDialog, PanelControlsTakeRealInput) {
    LoadArchive();
    CaptureSettings& settings = Settings();
    settings.mode = CaptureMode::Window;
    settings.includeCursor = false;
    settings.strokeApply = false;
    settings.strokeWidth = 1;
    settings.extraWidthApply = false;
    settings.extraWidth = 3;
    settings.targetType = CaptureTarget::Clipboard | CaptureTarget::File;
    settings.scrollInterval = 300;
    settings.regionFixedStartPoint = false;
    settings.regionFixedStartX = 0;
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    auto* panel = Control<wxPanel>(dialog, "ID_PANEL_SETTINGS");
    ClickReally(Control<wxWindow>(dialog, "ID_BITMAPBUTTON_MORE_SETTINGS"));
    ASSERT_TRUE(WaitFor([&] { return OnScreen(panel); }));

    // Mode buttons turn the page: the Region page with the fixed start point, then
    // the Scrolling page with the interval box.
    auto* book = Control<wxChoicebook>(dialog, "ID_CHOICEBOOK_PROFILES");
    ClickReally(Control<wxWindow>(dialog, "ID_BITMAPBUTTON_REGION"));
    EXPECT_TRUE(WaitFor([&] {
        return settings.mode == CaptureMode::Region && book->GetSelection() == CaptureMode::Region;
    }));
    auto* startX = Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_REGION_FIXED_START_X");
    EXPECT_FALSE(startX->IsEnabled());
    ClickReally(Control<wxCheckBox>(dialog, "ID_CHECKBOX_REGION_FIXED_START"));
    EXPECT_TRUE(WaitFor([&] { return startX->IsEnabled(); }));
    TypeReally(startX, "40");
    EXPECT_TRUE(WaitFor([&] { return startX->GetValue() == "40"; })) << startX->GetValue();
    RunIdle(dialog);
    EXPECT_TRUE(settings.regionFixedStartPoint);
    EXPECT_EQ(settings.regionFixedStartX, 40);
    ClickReally(Control<wxWindow>(dialog, "ID_BITMAPBUTTON_SCROLLING"));
    EXPECT_TRUE(WaitFor([&] {
        return settings.mode == CaptureMode::Scrolling &&
               book->GetSelection() == CaptureMode::Scrolling;
    }));

    // Written at once: the pointer, the stroke and the margin with their widths.
    ClickReally(Control<wxCheckBox>(dialog, "ID_CHECKBOX_CURSOR"));
    EXPECT_TRUE(WaitFor([&] { return settings.includeCursor; }));
    auto* strokeWidth = Control<wxChoice>(dialog, "ID_CHOICE_EFFECT_STROKE_WIDTH");
    EXPECT_FALSE(strokeWidth->IsEnabled());
    ClickReally(Control<wxCheckBox>(dialog, "ID_CHECKBOX_EFFECT_STROKE"));
    EXPECT_TRUE(WaitFor([&] { return settings.strokeApply && strokeWidth->IsEnabled(); }));
    ClickReally(strokeWidth, 5);  // the wheel steps to the next item
    EXPECT_TRUE(WaitFor([&] { return settings.strokeWidth == 2; })) << settings.strokeWidth;
    auto* margin = Control<wxCheckBox>(dialog, "ID_CHECKBOX_EFFECT_EXTRAPIXELS");
    auto* marginWidth = Control<wxChoice>(dialog, "ID_CHOICE_EFFECT_EXTRAPIXELS");
    ClickReally(margin);
    EXPECT_TRUE(WaitFor([&] { return settings.extraWidthApply && marginWidth->IsEnabled(); }));
    ClickReally(marginWidth, 4);
    EXPECT_TRUE(WaitFor([&] { return settings.extraWidth == 2; })) << settings.extraWidth;
    ClickReally(margin);
    EXPECT_TRUE(WaitFor([&] { return !settings.extraWidthApply && !marginWidth->IsEnabled(); }));

    // Typed intervals: 0 and nothing store 200; letters are not taken.
    auto* interval = Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_PAGE_INTERVAL");
    const struct {
        const char* typed;
        const char* shown;
        int stored;
    } cases[] = {{"0", "0", 200}, {"", "", 200}, {"25x0", "250", 250}};
    for (const auto& c : cases) {
        TypeReally(interval, c.typed);
        EXPECT_TRUE(WaitFor([&] { return interval->GetValue() == c.shown; }))
            << '"' << c.typed << "\" shows \"" << interval->GetValue() << '"';
        RunIdle(dialog);
        EXPECT_EQ(settings.scrollInterval, c.stored) << '"' << c.typed << '"';
    }

    // Unchecking every target brings the clipboard back; the program alone shows
    // the file box undetermined and enables its picker.
    auto* clipboard = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_CLIPBOARD");
    auto* file = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_FILE");
    auto* program = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_PROGRAM");
    auto* picker = Control<wxFilePickerCtrl>(dialog, "ID_FILEPICKERCTRL_TARGET_PROGRAM");
    ClickReally(clipboard);
    EXPECT_TRUE(WaitFor([&] { return settings.targetType == CaptureTarget::File; }))
        << settings.targetType;
    ClickReally(file);
    EXPECT_TRUE(WaitFor([&] {
        return settings.targetType == CaptureTarget::Clipboard && clipboard->GetValue();
    })) << settings.targetType;
    EXPECT_EQ(file->Get3StateValue(), wxCHK_UNCHECKED);
    ClickReally(program);
    EXPECT_TRUE(WaitFor([&] {
        return settings.targetType == (CaptureTarget::Clipboard | CaptureTarget::Program);
    })) << settings.targetType;
    EXPECT_EQ(file->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_TRUE(picker->IsEnabled());
}

// What the user changes in the dialog is written to the settings file once the
// changes settle, not only at a normal end of the program.
TEST(MainDialog, ChangesReachTheSettingsFileOnceTheySettle) {
    LoadArchive();
    testsupport::SettingsRestorer restore;
    testsupport::ScratchSettingsFile file;
    auto stored = [&](const char* key) { return file.Stored(key); };
    CaptureSettings& settings = Settings();
    settings.includeCursor = false;
    settings.scrollFromTop = true;
    settings.mode = CaptureMode::Window;
    {
        ShownDialog shown;
        TavCaptureDlg& dialog = shown.dialog;
        Tick(Control<wxCheckBox>(dialog, "ID_CHECKBOX_CURSOR"), true);                 // at once
        Tick(Control<wxCheckBox>(dialog, "ID_CHECKBOX_SCROLL_FROM_TOP"), false);       // deferred
        dialog.PostButtonClick(TavCaptureDlg::ModeButtonId(CaptureMode::FullScreen));  // tray too
        EXPECT_TRUE(WaitFor([&] { return stored("/General/IncludeCursor") == "1"; }))
            << stored("/General/IncludeCursor");
        EXPECT_EQ(stored("/CaptureMode/Scroll/FromTop"), "0");
        EXPECT_EQ(stored("/CaptureMode/Mode"), "3");
    }
}

// Every control shows the stored value, also one the lists lack, and keeps it through
// unrelated changes; the page selector and the File box do what the user means.
TEST(MainDialog, ControlsKeepTheStoredValues) {
    LoadArchive();
    testsupport::SettingsRestorer restore;
    testsupport::ScratchSettingsFile file;  // the settled changes go there
    CaptureSettings& settings = Settings();
    settings.mode = CaptureMode::Region;
    settings.sampleWindowSize = 19;
    settings.sampleScaleSize = 9;
    settings.strokeWidth = 12;  // beyond the list
    settings.extraWidth = 7;
    settings.targetType = CaptureTarget::Clipboard | CaptureTarget::Program;
    {
        ShownDialog shown;
        TavCaptureDlg& dialog = shown.dialog;
        dialog.ToggleSettingsPanel();
        auto* sample = Control<wxChoice>(dialog, "ID_CHOICE_SAMPLE_WINDOW");
        auto* zoom = Control<wxChoice>(dialog, "ID_CHOICE_SAMPLE_SCALE");
        auto* stroke = Control<wxChoice>(dialog, "ID_CHOICE_EFFECT_STROKE_WIDTH");
        auto* margin = Control<wxChoice>(dialog, "ID_CHOICE_EFFECT_EXTRAPIXELS");
        EXPECT_EQ(sample->GetStringSelection(), "19");
        EXPECT_EQ(zoom->GetStringSelection(), "9");
        EXPECT_EQ(stroke->GetStringSelection(), "12");
        EXPECT_EQ(margin->GetStringSelection(), "7");
        // An unrelated change keeps them.
        Tick(Control<wxCheckBox>(dialog, "ID_CHECKBOX_SCROLL_FROM_TOP"), !settings.scrollFromTop);
        RunIdle(dialog);
        EXPECT_EQ(settings.sampleWindowSize, 19);
        EXPECT_EQ(settings.sampleScaleSize, 9);
        // A chosen width is the item's number, wherever it stands in the list.
        auto choose = [](wxChoice* choice, const char* item) {
            choice->SetSelection(choice->FindString(item));
            wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
            chosen.SetEventObject(choice);
            chosen.SetInt(choice->GetSelection());
            chosen.SetString(choice->GetStringSelection());
            choice->GetEventHandler()->ProcessEvent(chosen);
        };
        choose(margin, "3");
        EXPECT_EQ(settings.extraWidth, 3);
        choose(stroke, "2");
        EXPECT_EQ(settings.strokeWidth, 2);
        choose(stroke, "12");
        EXPECT_EQ(settings.strokeWidth, 12);

        // A page picked in the selector selects its mode.
        auto* book = Control<wxChoicebook>(dialog, "ID_CHOICEBOOK_PROFILES");
        EXPECT_EQ(book->GetSelection(), CaptureMode::Region);
        book->SetSelection(CaptureMode::Scrolling);  // with the event the user's pick raises
        EXPECT_EQ(settings.mode, CaptureMode::Scrolling);
        EXPECT_TRUE(
            Control<TavTransparentButton>(dialog, "ID_BITMAPBUTTON_SCROLLING")->IsHighlighted());
        EXPECT_FALSE(
            Control<TavTransparentButton>(dialog, "ID_BITMAPBUTTON_REGION")->IsHighlighted());

        // The File box, undetermined while the program writes the file, is checked by a
        // click and unchecked (undetermined again) by the next.
        auto* fileBox = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_FILE");
        EXPECT_EQ(fileBox->Get3StateValue(), wxCHK_UNDETERMINED);
        ClickReally(fileBox);
        EXPECT_TRUE(WaitFor([&] {
            return settings.targetType ==
                       (CaptureTarget::Clipboard | CaptureTarget::File | CaptureTarget::Program) &&
                   !dialog.settingsDirty;
        })) << settings.targetType;
        EXPECT_EQ(fileBox->Get3StateValue(), wxCHK_CHECKED);
        ClickReally(fileBox);
        EXPECT_TRUE(WaitFor([&] {
            return settings.targetType == (CaptureTarget::Clipboard | CaptureTarget::Program) &&
                   !dialog.settingsDirty;
        })) << settings.targetType;
        EXPECT_EQ(fileBox->Get3StateValue(), wxCHK_UNDETERMINED);
    }
}
