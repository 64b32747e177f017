// The About dialog and the help and support links.
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "gui/DialogDriver.h"
#include "ui/TavCaptureAboutDlg.h"

using namespace testdialogs;

TEST(AboutDialog, ShowsVersion) {
    // The dialog's controls are looked up by their XRC names, so the archive is loaded before the
    // dialog is built.
    LoadArchive();
    TavCaptureAboutDlg dialog(nullptr);
    auto* version = XRCCTRL(dialog, "ID_TEXT_VERSION", wxStaticText);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetLabel(), "1.0");
}

// Escape and the OK button end the dialog the same way, with the OK button's id.
TEST(AboutDialog, EscapeAndOkEndItAlike) {
    LoadArchive();
    const int okId = XRCID("ID_BUTTON_ABOUT_OK");
    {
        TavCaptureAboutDlg dialog(nullptr);
        // The Escape key is sent only once the dialog is on screen and holds the focus; a key sent
        // earlier would not reach it.
        ModalDriver driver(dialog,
                           {{[&] { return dialog.IsShownOnScreen() && HasFocusWithin(dialog); },
                             [] { wxUIActionSimulator().Char(WXK_ESCAPE); }}});
        EXPECT_EQ(driver.Run(), okId);
    }
    {
        TavCaptureAboutDlg dialog(nullptr);
        auto* ok = XRCCTRL(dialog, "ID_BUTTON_ABOUT_OK", wxButton);
        ASSERT_NE(ok, nullptr);
        ModalDriver driver(dialog,
                           {{[&] { return ok->IsShownOnScreen() && HasFocusWithin(dialog); },
                             [ok] {
                                 wxUIActionSimulator sim;
                                 // The pointer moves 5 pixels in from the button's top-left
                                 // corner, so the click lands on the button itself rather than on
                                 // its edge.
                                 sim.MouseMove(ok->GetScreenRect().GetPosition() + wxPoint(5, 5));
                                 sim.MouseClick();
                             }}});
        // The OK button must end the dialog with the same id as the Escape case.
        EXPECT_EQ(driver.Run(), okId);
    }
}
