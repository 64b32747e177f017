// The tray icon's menu: loaded from the archive, its mode items follow the mode.
#include <wx/menu.h>

#include "app/CaptureSettings.h"
#include "gui/DialogDriver.h"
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
    const int savedMode = Settings().mode;
    const char* const items[] = {"ID_BITMAPBUTTON_WINDOW", "ID_BITMAPBUTTON_REGION",
                                 "ID_BITMAPBUTTON_SCROLLING", "ID_BITMAPBUTTON_FULLSCREEN"};
    MenuProbe icon;
    for (int mode : {Window, Region, Scrolling, FullScreen}) {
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
    Settings().mode = savedMode;
}
