// The main dialog: mode buttons and the fold-out panel driven by real pointer
// input; the deferred settings, the targets and the region flags.
#include <wx/checkbox.h>
#include <wx/choicebk.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/CaptureSettings.h"
#include "gui/DialogDriver.h"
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
    Settings().mode = Window;
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    ASSERT_TRUE(dialog.IsOk());
    auto* book = Control<wxChoicebook>(dialog, "ID_CHOICEBOOK_PROFILES");
    const char* names[] = {"ID_BITMAPBUTTON_WINDOW", "ID_BITMAPBUTTON_REGION",
                           "ID_BITMAPBUTTON_SCROLLING", "ID_BITMAPBUTTON_FULLSCREEN"};
    for (int mode : {Region, FullScreen, Scrolling, Window}) {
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

TEST(MainDialog, DISABLED_PanelTogglesBackToCompactSize) {
    LoadArchive();
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    auto* panel = Control<wxPanel>(dialog, "ID_PANEL_SETTINGS");
    auto* toggle = Control<TavTransparentButton>(dialog, "ID_BITMAPBUTTON_MORE_SETTINGS");
    ASSERT_FALSE(panel->IsShown());
    const wxSize compact = dialog.GetSize();
    Click(toggle);
    ASSERT_TRUE(WaitFor([&] { return panel->IsShownOnScreen(); }));
    EXPECT_GT(dialog.GetSize().y, compact.y + 100);
    Click(toggle);
    ASSERT_TRUE(WaitFor([&] { return !panel->IsShown(); }));
    EXPECT_EQ(dialog.GetSize(), compact);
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
    Settings().mode = Scrolling;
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

TEST(MainDialog, TargetsStayConsistent) {
    LoadArchive();
    Settings().targetType = Clipboard | File;
    ShownDialog shown;
    TavCaptureDlg& dialog = shown.dialog;
    dialog.ToggleSettingsPanel();
    auto* clipboard = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_CLIPBOARD");
    auto* file = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_FILE");
    auto* program = Control<wxCheckBox>(dialog, "ID_CHECKBOX_TARGET_PROGRAM");
    auto* picker = Control<wxFilePickerCtrl>(dialog, "ID_FILEPICKERCTRL_TARGET_PROGRAM");
    ASSERT_TRUE(WaitFor([&] { return file->IsShownOnScreen(); }));
    EXPECT_FALSE(picker->IsEnabled());

    // Unchecking every target brings the clipboard back.
    Tick(clipboard, false);
    Tick(file, false);
    RunIdle(dialog);
    EXPECT_TRUE(clipboard->GetValue());
    EXPECT_EQ(Settings().targetType, Clipboard);

    // Program without file: the file box shows the third state, File is stored off.
    Tick(program, true);
    RunIdle(dialog);
    EXPECT_EQ(file->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_EQ(Settings().targetType, Clipboard | Program);
    EXPECT_TRUE(picker->IsEnabled());
}

// The fixed flags enable their texts; the pick stays off while it cannot work.
TEST(MainDialog, FixedRegionControls) {
    LoadArchive();
    Settings().mode = Region;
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
