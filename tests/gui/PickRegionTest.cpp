// The main dialog's region pick: the real Pick button, the overlay on a fresh grab and
// xdotool as the user's hand; what reaches the start and size texts and the settings.
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <memory>

#include "capture/CaptureController.h"
#include "gui/DialogDriver.h"
#include "overlay/TavFullScreenDlg.h"
#include "platform/X11Platform.h"
#include "settings/CaptureSettings.h"
#include "ui/TavCaptureDlg.h"

using namespace testdialogs;

namespace {

void Xdo(const wxString& args) {
    const wxString command = "xdotool " + args;
    ASSERT_EQ(0, std::system(command.utf8_str())) << command;
}

template <typename T>
T* Control(wxWindow& dialog, const char* name) {
    return dynamic_cast<T*>(dialog.FindWindow(XRCID(name)));
}

// The user's hand on the overlay, in up to three xdotool steps: `press` once the overlay
// shows the frozen screen and has the input, `drag` once it holds an anchor point,
// `end` once it shows a selected rectangle. Each step waits for the overlay to have
// seen the previous one, as a user's hand does.
struct Hand {
    const char* press;
    const char* drag;
    const char* end;
};

// Drives the overlay that the pick opens; records whether an overlay ran at all.
class OverlayHand : public wxModalDialogHook {
public:
    explicit OverlayHand(const Hand& hand) : hand(hand) { Register(); }
    ~OverlayHand() override { Unregister(); }
    bool ran = false;
    bool pointOnly = false;
    bool cancelled = false;
    bool mainDialogShown = false;  // when the overlay opened

    int Enter(wxDialog* dialog) override {
        auto* overlay = dynamic_cast<TavFullScreenDlg*>(dialog);
        if (!overlay) return wxID_NONE;
        ran = true;
        if (TavCaptureDlg* main = TavCaptureDlg::current) mainDialogShown = main->IsShown();
        pointOnly = overlay->pickPointOnly;
        std::vector<Step> steps{
            {[overlay] { return overlay->paintCount > 0 && wxWindow::FindFocus() == overlay; },
             [this] { Xdo(hand.press); }}};
        if (*hand.drag)
            steps.push_back(
                {[overlay] { return !overlay->points.empty(); }, [this] { Xdo(hand.drag); }});
        if (*hand.end)
            steps.push_back({[overlay] { return !overlay->selectedRegion.IsEmpty(); },
                             [this] { Xdo(hand.end); }});
        driver = std::make_unique<ModalDriver>(*overlay, std::move(steps));
        driver->Attach();
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        auto* overlay = dynamic_cast<TavFullScreenDlg*>(dialog);
        if (!driver || !overlay) return;
        driver->Finish();
        cancelled = overlay->cancelled;
    }

private:
    Hand hand;
    std::unique_ptr<ModalDriver> driver;
};

struct Texts {
    wxString x, y, width, height;
    bool operator==(const Texts& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Texts& t) {
    return out << "start (" << t.x << ", " << t.y << ") size " << t.width << " x " << t.height;
}

Texts Read(TavCaptureDlg& dialog) {
    return {Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_REGION_FIXED_START_X")->GetValue(),
            Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_REGION_FIXED_START_Y")->GetValue(),
            Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_REGION_FIXED_WIDTH")->GetValue(),
            Control<wxTextCtrl>(dialog, "ID_TEXTCTRL_REGION_FIXED_HEIGHT")->GetValue()};
}

struct Case {
    const char* what;
    bool fixedStart, fixedRegion;
    Hand hand;
    Texts want;  // the texts after the pick; the settings follow them
    bool cancelled;
};

}  // namespace

// Before each pick the texts hold start (7, 8) and size 90 x 70.
TEST(PickRegion, ThroughTheMainDialog) {
    LoadArchive();
    const Case cases[] = {
        {"point, fixed start on",
         true,
         false,
         {"mousemove 321 123 click 1", "", ""},
         {"321", "123", "90", "70"},
         false},
        {"size only",
         false,
         true,
         {"mousemove 50 60 mousedown 1", "mousemove 100 100", "mouseup 1"},
         {"7", "8", "51", "41"},
         false},
        {"start and size, dragged backwards",
         true,
         true,
         {"mousemove 100 100 mousedown 1", "mousemove 50 60", "mouseup 1"},
         {"50", "60", "51", "41"},
         false},
        {"escape, point",
         true,
         false,
         {"mousemove 400 300 key Escape", "", ""},
         {"7", "8", "90", "70"},
         true},
        {"escape mid-drag",
         true,
         true,
         {"mousemove 50 60 mousedown 1", "mousemove 300 200", "key Escape mouseup 1"},
         {"7", "8", "90", "70"},
         true},
        {"right click mid-drag",
         false,
         true,
         {"mousemove 50 60 mousedown 1", "mousemove 200 200", "click 3 mouseup 1"},
         {"7", "8", "90", "70"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureSettings& s = Settings();
        s.mode = CaptureMode::Region;  // the page that holds the Pick button
        s.regionFixedStartPoint = c.fixedStart;
        s.regionFixedRegion = c.fixedRegion;
        s.regionFixedStartX = 7;
        s.regionFixedStartY = 8;
        s.regionFixedWidth = 90;
        s.regionFixedHeight = 70;

        TavCaptureDlg dialog;
        ASSERT_TRUE(dialog.IsOk());
        dialog.ToggleSettingsPanel();
        dialog.Show();
        auto* pick = Control<wxWindow>(dialog, "ID_BUTTON_PICK_REGION");
        ASSERT_TRUE(WaitFor([&] { return pick->IsShownOnScreen() && pick->IsEnabled(); }));
        ASSERT_EQ(Read(dialog), (Texts{"7", "8", "90", "70"}));
        // The pick borrows Region mode; another mode must come back afterwards.
        s.mode = CaptureMode::Scrolling;

        OverlayHand hand(c.hand);
        wxUIActionSimulator simulator;
        simulator.MouseMove(pick->GetScreenRect().GetPosition() + wxPoint(8, 8));
        simulator.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return hand.ran && !CaptureController::Get().busy; }));
        // The dialog comes back from its iconized state; the texts reach the settings at
        // the next idle time.
        EXPECT_TRUE(WaitFor([&] { return !dialog.IsIconized() && !dialog.settingsDirty; }));
        EXPECT_EQ(hand.pointOnly, !c.fixedRegion);
        EXPECT_EQ(hand.cancelled, c.cancelled);
        EXPECT_EQ(Read(dialog), c.want);
        long x = 0, y = 0, w = 0, h = 0;
        c.want.x.ToLong(&x);
        c.want.y.ToLong(&y);
        c.want.width.ToLong(&w);
        c.want.height.ToLong(&h);
        EXPECT_EQ(s.regionFixedStartX, x);
        EXPECT_EQ(s.regionFixedStartY, y);
        EXPECT_EQ(s.regionFixedWidth, w);
        EXPECT_EQ(s.regionFixedHeight, h);
        // The pick borrowed Region mode with both flags off; all three are back.
        EXPECT_EQ(s.mode, CaptureMode::Scrolling);
        EXPECT_EQ(s.regionFixedStartPoint, c.fixedStart);
        EXPECT_EQ(s.regionFixedRegion, c.fixedRegion);
        dialog.ShowWindowOnly(false);
    }
}

// A window manager that lets the minimise request pass unanswered: the pick hides the
// dialog itself instead of freezing the screen with the dialog on it, and shows it
// again afterwards.
TEST(PickRegion, HidesTheDialogWhenTheMinimiseIsIgnored) {
    LoadArchive();
    class IgnoredMinimise : public platform::X11Platform {
    public:
        bool WaitWindowOffScreen(wxWindow* window, int) override {
            return !window || !window->IsShown();
        }
    };
    auto previous = platform::Install(std::make_unique<IgnoredMinimise>());
    CaptureSettings& s = Settings();
    s.mode = CaptureMode::Region;
    s.regionFixedStartPoint = true;
    s.regionFixedRegion = false;
    {
        TavCaptureDlg dialog;
        ASSERT_TRUE(dialog.IsOk());
        dialog.ToggleSettingsPanel();
        dialog.Show();
        auto* pick = Control<wxWindow>(dialog, "ID_BUTTON_PICK_REGION");
        ASSERT_TRUE(WaitFor([&] { return pick->IsShownOnScreen() && pick->IsEnabled(); }));
        OverlayHand hand({"mousemove 222 111 click 1", "", ""});
        wxUIActionSimulator simulator;
        simulator.MouseMove(pick->GetScreenRect().GetPosition() + wxPoint(8, 8));
        simulator.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return hand.ran && !CaptureController::Get().busy; }));
        EXPECT_FALSE(hand.mainDialogShown);
        EXPECT_TRUE(WaitFor([&] { return dialog.IsShown() && !dialog.IsIconized(); }));
        EXPECT_EQ(Read(dialog).x, "222");
        dialog.ShowWindowOnly(false);
    }
    platform::Install(std::move(previous));
}
