// The tray icon's menu: loaded from the archive, its mode items follow the mode.
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>
#include <vector>

#include "capture/CaptureController.h"
#include "gui/DialogDriver.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"
#include "ui/TavCaptureTaskBarIcon.h"

using namespace testdialogs;

namespace {
// Reaches the protected menu factory the toolkit calls on a right click.
struct MenuProbe : TavCaptureTaskBarIcon {
    wxMenu* Menu() { return CreatePopupMenu(); }
};
}  // namespace

TEST(TrayMenu, ExactlyTheCurrentModeIsChecked) {
    LoadArchive();
    const testsupport::SettingsRestorer restoreSettings;
    const char* const items[] = {"ID_BITMAPBUTTON_WINDOW", "ID_BITMAPBUTTON_REGION",
                                 "ID_BITMAPBUTTON_SCROLLING", "ID_BITMAPBUTTON_FULLSCREEN"};
    MenuProbe icon;
    for (int mode : {CaptureMode::Window, CaptureMode::Region, CaptureMode::Scrolling,
                     CaptureMode::FullScreen}) {
        Settings().mode = mode;
        std::unique_ptr<wxMenu> menu(icon.Menu());
        ASSERT_TRUE(menu);
        // What the toolkit does before it shows the menu.
        menu->UpdateUI(&icon);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(menu->IsChecked(XRCID(items[i])), i == mode) << "mode " << mode;
        EXPECT_NE(menu->FindItem(XRCID("ID_BITMAPBUTTON_CAPTURE")), nullptr);
        EXPECT_NE(menu->FindItem(XRCID("ID_MENUITEM_OPEN_MAIN")), nullptr);
        EXPECT_NE(menu->FindItem(XRCID("ID_MENUITEM_EXIT")), nullptr);
    }
}

// The menu as the program shows it: popped up from the icon while a modal dialog
// runs (the main dialog's modal run is the program's life), with real keys. The
// mode checks must be set on the screen and the chosen command must reach the icon.
TEST(TrayMenu, PopupInsideTheModalRunShowsTheModeAndDeliversTheCommand) {
    LoadArchive();
    const testsupport::SettingsRestorer restoreSettings;
    Settings().mode = CaptureMode::Region;
    MenuProbe icon;
    wxMenu* shown = nullptr;
    bool opened = false, keySent = false, returned = false;
    int chosen = 0;
    std::vector<bool> checks;
    icon.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent&) { opened = true; });
    icon.Bind(wxEVT_MENU, [&](wxCommandEvent& event) { chosen = event.GetId(); });

    // Once the menu is open: read its checks and press the Scrolling item's
    // mnemonic. A key that was lost (pressed before the menu held the keyboard)
    // leaves the menu open: Escape closes it a while later, for another try.
    std::chrono::steady_clock::time_point sentAt;
    wxTimer keys;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!shown || !opened) return;
        if (keySent) {
            if (std::chrono::steady_clock::now() - sentAt > std::chrono::seconds(3))
                wxUIActionSimulator().Char(WXK_ESCAPE);
            return;
        }
        checks.clear();
        for (const char* name : {"ID_BITMAPBUTTON_WINDOW", "ID_BITMAPBUTTON_REGION",
                                 "ID_BITMAPBUTTON_SCROLLING", "ID_BITMAPBUTTON_FULLSCREEN"})
            checks.push_back(shown->IsChecked(XRCID(name)));
        keySent = true;
        sentAt = std::chrono::steady_clock::now();
        wxUIActionSimulator().Char('s');
    });
    keys.Start(30);

    wxDialog modalRun(nullptr, wxID_ANY, "kestrun modal run");
    ModalDriver driver(modalRun, {{[&] { return modalRun.IsShownOnScreen(); },
                                   [&] {
                                       // A menu whose pointer grab is refused (another client
                                       // still holds one for a moment) closes at once by
                                       // itself; a user would open it again, and so does this.
                                       for (int attempt = 0; attempt < 5 && !chosen; ++attempt) {
                                           std::unique_ptr<wxMenu> menu(icon.Menu());
                                           opened = keySent = false;
                                           shown = menu.get();
                                           // Returns once the menu has closed.
                                           icon.PopupMenu(shown);
                                           shown = nullptr;
                                       }
                                       returned = true;
                                   }},
                                  {[&] { return returned; }, [&] { modalRun.EndModal(wxID_OK); }}});
    driver.Run();
    keys.Stop();
    EXPECT_EQ(checks, std::vector<bool>({false, true, false, false}));
    EXPECT_EQ(chosen, XRCID("ID_BITMAPBUTTON_SCROLLING"));
}

// During a scrolling capture the menu tells how far it got and offers only to stop
// it: the other commands would show the main dialog over the window being captured.
TEST(TrayMenu, DuringAScrollingCaptureItOnlyStopsIt) {
    LoadArchive();
    CaptureController& controller = CaptureController::Get();
    controller.scrolling = true;
    controller.scrolledPages = 12;
    controller.scrolledRows = 5400;
    MenuProbe icon;
    std::unique_ptr<wxMenu> menu(icon.Menu());
    controller.scrolling = false;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->GetLabel(XRCID("ID_MENUITEM_CAPTURE_PROGRESS")),
              "Scrolling capture: 12 pages, 5400 rows so far");
    EXPECT_FALSE(menu->IsEnabled(XRCID("ID_MENUITEM_CAPTURE_PROGRESS")));
    ASSERT_NE(menu->FindItem(XRCID("ID_MENUITEM_STOP_CAPTURE")), nullptr);
    EXPECT_EQ(menu->FindItem(XRCID("ID_MENUITEM_OPEN_MAIN")), nullptr);
    EXPECT_EQ(menu->FindItem(XRCID("ID_MENUITEM_EXIT")), nullptr);
    // Afterwards the menu is the usual one again.
    std::unique_ptr<wxMenu> usual(icon.Menu());
    ASSERT_TRUE(usual);
    EXPECT_NE(usual->FindItem(XRCID("ID_MENUITEM_EXIT")), nullptr);
}

TEST(TrayMenu, DuringADelayItOnlyCancelsTheCapture) {
    LoadArchive();
    CaptureController& controller = CaptureController::Get();
    controller.countingDown = true;
    MenuProbe icon;
    std::unique_ptr<wxMenu> menu(icon.Menu());
    controller.countingDown = false;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_FALSE(menu->IsEnabled(XRCID("ID_MENUITEM_COUNTDOWN")));
    ASSERT_NE(menu->FindItem(XRCID("ID_MENUITEM_CANCEL_CAPTURE")), nullptr);
    EXPECT_EQ(menu->FindItem(XRCID("ID_MENUITEM_EXIT")), nullptr);

    // Its command, chosen during a real countdown, ends it as Escape does: nothing is
    // captured.
    struct ChoosingHost : CaptureHost {
        bool SelectOnOverlay(const SharedPicture&, WindowNode&, OverlaySelection&) override {
            return false;
        }
        void SendToTargets(const Picture&) override { delivered = true; }
        void CaptureEnded() override {}
        void CountdownTick(int) override {
            wxCommandEvent choose(wxEVT_MENU, XRCID("ID_MENUITEM_CANCEL_CAPTURE"));
            icon->ProcessEvent(choose);
        }
        MenuProbe* icon = nullptr;
        bool delivered = false;
    } host;
    host.icon = &icon;
    testsupport::SettingsRestorer restore;
    Settings().mode = CaptureMode::FullScreen;
    CaptureHost* const previous = controller.SetHost(&host);
    controller.nextDelay = 30;
    controller.Capture();
    controller.SetHost(previous);
    EXPECT_TRUE(controller.CountdownCancelled());
    EXPECT_FALSE(host.delivered);
}
