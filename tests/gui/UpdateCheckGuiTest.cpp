// The update check with the toolkit running: the automatic check asks on the
// user-interface thread, the manual check's box is a real window, and the settings
// dialog's button runs the manual check.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "gui/DialogDriver.h"
#include "platform/FakePlatform.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/TavCaptureSettingsDlg.h"
#include "ui/UpdateCheck.h"

using testsupport::ScopedEnv;
using testsupport::YieldUntil;

// Starts the automatic check with no wait, using a fixed clock and a fake message box, and checks
// that the question is asked once, on the main thread, and that the clock's value is stored.
TEST(UpdateCheckGui, AutomaticCheckAsksOnTheUserInterfaceThread) {
    LocalHttpServer server("1.1\nhttps://example.invalid/dl\n");
    ScopedEnv site("KESTRUN_SITE_URL", server.Url());
    UpdateTiming().automaticDelay = std::chrono::milliseconds(0);
    // A fixed clock gives the stored lastUpdate a known value to compare against.
    SetUpdateClock([] { return 1900000000L; });
    Settings().lastUpdate = 0;
    std::atomic<int> asked{0};
    bool onMainThread = false;
    wxString text;
    platform::SetMessageBox([&](const wxString& t, const wxString&, long, wxWindow*) {
        onMainThread = wxIsMainThread();
        text = t;
        ++asked;
        return wxNO;
    });

    StartAutomaticUpdateCheck();
    // Waiting for the worker to finish as well as for the question means the assertions below read
    // final state, not a check still in flight.
    EXPECT_TRUE(YieldUntil([&] { return asked > 0 && !AutomaticUpdateCheckRunning(); }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(text.StartsWith("Found new version, download now?"));
    EXPECT_EQ(Settings().lastUpdate, 1900000000L);

    // Clears the global hooks and timing so later tests get the program's defaults.
    platform::SetMessageBox({});
    SetUpdateClock({});
    Settings().lastUpdate = 0;
    UpdateTiming() = UpdateCheckTiming();
}

// The manual check with the real message box, whose title the helper thread finds on the display.
TEST(UpdateCheckGui, ManualCheckShowsARealBoxWithTheTitle) {
    LocalHttpServer server("1.0\nhttps://example.invalid/dl\n");
    ScopedEnv site("KESTRUN_SITE_URL", server.Url());
    // Closes the box from outside, as a user would, once it is on the screen.
    std::atomic<int> found{-1};
    // The box blocks this thread, so another thread polls the display with xdotool (200 tries, 0.1
    // s apart) and presses Return once the window is visible; the script exits 0 only if it found
    // it.
    std::thread user([&] {
        found = std::system(
            "for i in $(seq 200); do "
            "w=$(xdotool search --onlyvisible --name '^Morvane Screen Capture - Update$' "
            "2>/dev/null | head -1); "
            "if [ -n \"$w\" ]; then sleep 0.3; xdotool windowactivate --sync $w key Return; "
            "exit 0; fi; sleep 0.1; done; exit 1");
    });
    // Returns only once the box has been closed from outside.
    CheckForUpdate(Manual);
    user.join();
    EXPECT_EQ(found, 0);
}

// A real click on the settings dialog's "Check now": the check asks the site while
// the button is disabled, shows its answer, and the button is usable again.
TEST(UpdateCheckGui, SettingsButtonRunsTheManualCheck) {
    using namespace testdialogs;
    LoadArchive();
    // The fake platform records addresses the check opens; the raw pointer stays usable after
    // ownership moves into Install, which hands back the previous platform for restoring.
    auto owned = std::make_unique<platform::FakePlatform>();
    platform::FakePlatform* fake = owned.get();
    auto previousPlatform = platform::Install(std::move(owned));
    SetUpdateClock([] { return 1900000000L; });

    // CRLF and LF files both count as a new version; Yes opens the download address and leaves
    // lastUpdate at 0, No stores the clock's time, and an equal version only informs.
    const struct {
        const char* file;
        int answer;
        const char* text;
        std::vector<wxString> opened;
        long lastUpdate;
    } cases[] = {
        {"1.1\r\nhttps://example.invalid/dl\r\n",
         wxYES,
         "Found new version, download now?",
         {"https://example.invalid/dl"},
         0},
        {"1.1\nhttps://example.invalid/dl\n",
         wxNO,
         "Found new version, download now?",
         {},
         1900000000L},
        {"1.0\nhttps://example.invalid/dl\n",
         wxOK,
         "Finished, you have the latest version.",
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LocalHttpServer server(c.file);
        ScopedEnv site("KESTRUN_SITE_URL", server.Url());
        Settings().lastUpdate = 0;
        fake->openedAddresses.clear();

        TavCaptureSettingsDlg dialog(nullptr);
        auto* button = XRCCTRL(dialog, "ID_BUTTON_CHECK_UPDATE", wxButton);
        // Without the button the driver's click step could never happen, so the remaining cases
        // are skipped.
        if (!button) {
            ADD_FAILURE() << "no ID_BUTTON_CHECK_UPDATE";
            break;
        }
        int asked = 0;
        bool enabledWhileAsking = true;
        wxString text, caption;
        platform::SetMessageBox([&](const wxString& t, const wxString& title, long, wxWindow*) {
            ++asked;
            text = t;
            caption = title;
            // Sampled while the box is up, so it shows whether the button stays disabled during
            // the check.
            enabledWhileAsking = button->IsEnabled();
            return c.answer;
        });
        // Selects the first page once the dialog has focus, clicks the button once shown, and
        // closes the dialog after the answer, once the button is enabled again.
        ModalDriver driver(dialog,
                           {{[&] { return HasFocusWithin(dialog); },
                             [&] { dialog.GetBookCtrl()->SetSelection(0); }},
                            {[&] { return button->IsShownOnScreen(); }, [&] { ClickOn(button); }},
                            {[&] { return asked > 0 && button->IsEnabled(); },
                             [&] { dialog.EndModal(wxID_CANCEL); }}});
        driver.Run();
        platform::SetMessageBox({});

        // One connection fetching the version file shows the click ran exactly one check.
        EXPECT_EQ(server.Connections(), 1);
        EXPECT_EQ(server.LastRequestLine(), "GET /version.txt HTTP/1.1");
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(text.StartsWith(c.text)) << text;
        EXPECT_EQ(caption, "Morvane Screen Capture - Update");
        EXPECT_FALSE(enabledWhileAsking);
        EXPECT_EQ(fake->openedAddresses, c.opened);
        EXPECT_EQ(Settings().lastUpdate, c.lastUpdate);
    }

    SetUpdateClock({});
    Settings().lastUpdate = 0;
    platform::Install(std::move(previousPlatform));
}
