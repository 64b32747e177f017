// The tray icon's menu: loaded from the archive, its mode items follow the mode.
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>
#include <vector>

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
    bool opened = false, returned = false;
    int chosen = 0;
    std::vector<bool> checks;
    std::chrono::steady_clock::time_point poppedAt;
    icon.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent&) { opened = true; });
    icon.Bind(wxEVT_MENU, [&](wxCommandEvent& event) { chosen = event.GetId(); });

    wxDialog modalRun(nullptr, wxID_ANY, "kestrun modal run");
    ModalDriver driver(
        modalRun,
        {{[&] { return modalRun.IsShownOnScreen(); },
          [&] {
              std::unique_ptr<wxMenu> menu(icon.Menu());
              shown = menu.get();
              poppedAt = std::chrono::steady_clock::now();
              // Returns once the menu has closed.
              icon.PopupMenu(shown);
              shown = nullptr;
              returned = true;
          }},
         // Should the menu never report that it opened, the key still closes it a
         // while later, and the checks below fail.
         {[&] {
              using namespace std::chrono;
              return shown && (opened || steady_clock::now() - poppedAt > seconds(5));
          },
          [&] {
              for (const char* name : {"ID_BITMAPBUTTON_WINDOW", "ID_BITMAPBUTTON_REGION",
                                       "ID_BITMAPBUTTON_SCROLLING", "ID_BITMAPBUTTON_FULLSCREEN"})
                  checks.push_back(shown->IsChecked(XRCID(name)));
              wxUIActionSimulator().Char('s');  // the Scrolling item's mnemonic
          }},
         {[&] { return returned; }, [&] { modalRun.EndModal(wxID_OK); }}});
    driver.Run();
    EXPECT_EQ(checks, std::vector<bool>({false, true, false, false}));
    EXPECT_EQ(chosen, XRCID("ID_BITMAPBUTTON_SCROLLING"));
}
