// The About dialog and the help and support links.
#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "gui/DialogDriver.h"
#include "ui/TavCaptureAboutDlg.h"

using namespace testdialogs;

namespace {

bool HasFocus(wxWindow& window) {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == &window) return true;
    return false;
}

}  // namespace

TEST(AboutDialog, ShowsVersion) {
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
        ModalDriver driver(dialog, {{[&] { return dialog.IsShownOnScreen() && HasFocus(dialog); },
                                     [] { wxUIActionSimulator().Char(WXK_ESCAPE); }}});
        EXPECT_EQ(driver.Run(), okId);
    }
    {
        TavCaptureAboutDlg dialog(nullptr);
        auto* ok = XRCCTRL(dialog, "ID_BUTTON_ABOUT_OK", wxButton);
        ASSERT_NE(ok, nullptr);
        ModalDriver driver(dialog,
                           {{[&] { return ok->IsShownOnScreen() && HasFocus(dialog); },
                             [ok] {
                                 wxUIActionSimulator sim;
                                 sim.MouseMove(ok->GetScreenRect().GetPosition() + wxPoint(5, 5));
                                 sim.MouseClick();
                             }}});
        EXPECT_EQ(driver.Run(), okId);
    }
}

// The pages go to the desktop's opener with the configured site address; a second
// press opens the page again.
TEST(WebLinks, HelpAndSupportOpenTheSitePages) {
    wxString scratch = wxFileName::CreateTempFileName("kestrun-links");
    wxRemoveFile(scratch);
    ASSERT_TRUE(wxFileName::Mkdir(scratch));
    const wxString log = scratch + "/opened.txt";
    {
        wxFFile opener(scratch + "/xdg-open", "w");
        opener.Write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n");
    }
    wxExecute("chmod +x '" + scratch + "/xdg-open'", wxEXEC_SYNC);
    wxString oldPath, oldSite;
    wxGetEnv("PATH", &oldPath);
    bool hadSite = wxGetEnv("KESTRUN_SITE_URL", &oldSite);
    wxSetEnv("PATH", scratch + ":" + oldPath);
    wxSetEnv("KESTRUN_SITE_URL", "http://127.0.0.1:9/site");

    OpenHelpPage();
    OpenHelpPage();
    OpenSupportPage();

    auto lines = [&] {
        wxString text;
        wxFFile file(log);
        if (file.IsOpened()) file.ReadAll(&text);
        return wxSplit(text.Trim(), '\n');
    };
    EXPECT_TRUE(WaitFor([&] { return lines().size() >= 3; }));
    wxArrayString opened = lines();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "http://127.0.0.1:9/site/help/category/1/screen-capture.html");
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_EQ(opened[2], "http://127.0.0.1:9/site/ticket/open.php");

    wxSetEnv("PATH", oldPath);
    if (hadSite)
        wxSetEnv("KESTRUN_SITE_URL", oldSite);
    else
        wxUnsetEnv("KESTRUN_SITE_URL");
    wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE);
}
