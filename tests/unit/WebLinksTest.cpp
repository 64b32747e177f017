// The help and support links of the main dialog.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include "platform/FakePlatform.h"
#include "ui/TavCaptureAboutDlg.h"

// The pages are built from the configured site address; a second press opens the
// page again.
TEST(WebLinks, HelpAndSupportOpenTheSitePages) {
    auto owned = std::make_unique<platform::FakePlatform>();
    platform::FakePlatform* fake = owned.get();
    auto previous = platform::Install(std::move(owned));
    wxString oldSite;
    bool hadSite = wxGetEnv("KESTRUN_SITE_URL", &oldSite);
    wxSetEnv("KESTRUN_SITE_URL", "http://127.0.0.1:9/site");

    OpenHelpPage();
    OpenHelpPage();
    OpenSupportPage();

    ASSERT_EQ(fake->openedAddresses.size(), 3u);
    EXPECT_EQ(fake->openedAddresses[0],
              "http://127.0.0.1:9/site/help/category/1/screen-capture.html");
    EXPECT_EQ(fake->openedAddresses[1], fake->openedAddresses[0]);
    EXPECT_EQ(fake->openedAddresses[2], "http://127.0.0.1:9/site/ticket/open.php");

    if (hadSite)
        wxSetEnv("KESTRUN_SITE_URL", oldSite);
    else
        wxUnsetEnv("KESTRUN_SITE_URL");
    platform::Install(std::move(previous));
}
