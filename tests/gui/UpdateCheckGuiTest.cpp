// The update check with the toolkit running: the automatic check asks on the
// user-interface thread, and the manual check's box is a real window.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/AppMessage.h"
#include "app/CaptureSettings.h"
#include "app/UpdateCheck.h"
#include "support/LocalHttpServer.h"

namespace {

bool YieldUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

}  // namespace

TEST(UpdateCheckGui, AutomaticCheckAsksOnTheUserInterfaceThread) {
    LocalHttpServer server("1.1\nhttps://example.invalid/dl\n");
    wxSetEnv("KESTRUN_SITE_URL", server.Url());
    UpdateTiming().automaticDelay = std::chrono::milliseconds(0);
    SetUpdateClock([] { return 1900000000L; });
    Settings().lastUpdate = 0;
    std::atomic<int> asked{0};
    bool onMainThread = false;
    wxString text;
    SetAppMessageBox([&](const wxString& t, const wxString&, long, wxWindow*) {
        onMainThread = wxIsMainThread();
        text = t;
        ++asked;
        return wxNO;
    });

    StartAutomaticUpdateCheck();
    EXPECT_TRUE(YieldUntil([&] { return asked > 0 && !AutomaticUpdateCheckRunning(); }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(text.StartsWith("Found new version, download now?"));
    EXPECT_EQ(Settings().lastUpdate, 1900000000L);

    SetAppMessageBox({});
    SetUpdateClock({});
    Settings().lastUpdate = 0;
    UpdateTiming() = UpdateCheckTiming();
    wxUnsetEnv("KESTRUN_SITE_URL");
}

TEST(UpdateCheckGui, ManualCheckShowsARealBoxWithTheTitle) {
    LocalHttpServer server("1.0\nhttps://example.invalid/dl\n");
    wxSetEnv("KESTRUN_SITE_URL", server.Url());
    // Closes the box from outside, as a user would, once it is on the screen.
    std::atomic<int> found{-1};
    std::thread user([&] {
        found = std::system(
            "for i in $(seq 200); do "
            "w=$(xdotool search --onlyvisible --name '^Morvane Screen Capture - Update$' "
            "2>/dev/null | head -1); "
            "if [ -n \"$w\" ]; then sleep 0.3; xdotool windowactivate --sync $w key Return; "
            "exit 0; fi; sleep 0.1; done; exit 1");
    });
    CheckForUpdate(Manual);
    user.join();
    EXPECT_EQ(found, 0);
    wxUnsetEnv("KESTRUN_SITE_URL");
}
