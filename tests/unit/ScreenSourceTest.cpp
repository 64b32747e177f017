// Where the frozen screen comes from: X11's root window, or the desktop portal in a
// Wayland session and when the root grab fails or is black; and the portal call's
// refusal without a session bus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "capture/CaptureController.h"
#include "platform/FakePlatform.h"
#include "platform/MessageBox.h"
#include "platform/PortalScreenshot.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"

namespace {

struct SourceCase {
    const char* name;
    bool wayland;
    enum { Shown, Black, Fails } x11;  // what a root grab gives
    bool portalAnswers;
    enum { FromX11, FromPortal, BlackFromX11, Nothing } expected;
    int messages;  // error boxes shown
};

class ScreenSourceTest : public ::testing::TestWithParam<SourceCase> {
protected:
    void SetUp() override {
        auto owned = std::make_unique<platform::FakePlatform>();
        fake = owned.get();
        previous = platform::Install(std::move(owned));
        platform::SetMessageBox([this](const wxString& text, const wxString&, long, wxWindow*) {
            messages.push_back(text);
            return wxOK;
        });
    }
    void TearDown() override {
        platform::SetMessageBox({});
        platform::Install(std::move(previous));
    }

    platform::FakePlatform* fake = nullptr;
    std::unique_ptr<platform::Platform> previous;
    std::vector<wxString> messages;
    testsupport::SettingsRestorer restoreSettings;
};

TEST_P(ScreenSourceTest, PicksTheSourceThatSeesTheScreen) {
    const SourceCase& c = GetParam();
    fake->waylandSession = c.wayland;
    fake->screenImage = wxImage(64, 48, true);  // black
    if (c.x11 == SourceCase::Shown) fake->screenImage.SetRGB(wxRect(0, 0, 64, 48), 10, 20, 30);
    fake->grabFails = c.x11 == SourceCase::Fails;
    wxImage fromPortal(64, 48);
    fromPortal.SetRGB(wxRect(0, 0, 64, 48), 200, 100, 50);
    if (c.portalAnswers) fake->portalImage = fromPortal;
    // A cursor that would show if it were drawn: the portal's picture never gets X11's.
    fake->hasCursor = true;
    fake->cursor.width = fake->cursor.height = 1;
    fake->cursor.position = wxPoint(5, 5);
    fake->cursor.pixels = {0xff00ff00};
    Settings().includeCursor = true;

    CaptureController& controller = CaptureController::Get();
    controller.FreezeScreen();

    EXPECT_EQ(fake->screenGrabs, c.wayland ? 0 : 1);
    EXPECT_EQ(fake->portalGrabs, c.wayland || c.x11 != SourceCase::Shown ? 1 : 0);
    EXPECT_EQ(static_cast<int>(messages.size()), c.messages);
    if (c.expected == SourceCase::Nothing) {
        EXPECT_FALSE(controller.screen);
        return;
    }
    ASSERT_TRUE(controller.screen);
    const Picture& shot = *controller.screen;
    const bool portal = c.expected == SourceCase::FromPortal;
    EXPECT_EQ(controller.screenFromPortal, portal);
    const wxColour want = portal                                   ? wxColour(200, 100, 50)
                          : c.expected == SourceCase::BlackFromX11 ? wxColour(0, 0, 0)
                                                                   : wxColour(10, 20, 30);
    EXPECT_EQ(wxColour(shot.GetRed(1, 1), shot.GetGreen(1, 1), shot.GetBlue(1, 1)), want);
    // The cursor goes only onto X11's own pictures.
    const wxColour atPointer(shot.GetRed(5, 5), shot.GetGreen(5, 5), shot.GetBlue(5, 5));
    EXPECT_EQ(atPointer, portal ? want : wxColour(0, 255, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ScreenSourceTest,
    ::testing::Values(
        SourceCase{"X11", false, SourceCase::Shown, true, SourceCase::FromX11, 0},
        SourceCase{"X11BlackRootPortalSees", false, SourceCase::Black, true, SourceCase::FromPortal,
                   0},
        // A desktop that really is black, with no portal to ask: still a picture.
        SourceCase{"X11BlackNoPortal", false, SourceCase::Black, false, SourceCase::BlackFromX11,
                   0},
        SourceCase{"X11GrabFailsPortalSees", false, SourceCase::Fails, true, SourceCase::FromPortal,
                   0},
        SourceCase{"Wayland", true, SourceCase::Shown, true, SourceCase::FromPortal, 0},
        SourceCase{"WaylandNoPortal", true, SourceCase::Shown, false, SourceCase::Nothing, 1}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// What the request uncovered (the tray icon's place) is taken as its program drew it
// again during the wait; the rest of the screen as it was when the wait began.
TEST(UncoveredPlacesTest, AreGrabbedAfterTheirRepaintAndTheRestBefore) {
    auto owned = std::make_unique<platform::FakePlatform>();
    platform::FakePlatform& fake = *owned;
    auto previous = platform::Install(std::move(owned));
    testsupport::SettingsRestorer restoreSettings;
    Settings().includeCursor = false;
    fake.screenImage = wxImage(64, 48);
    fake.screenImage.SetRGB(wxRect(0, 0, 64, 48), 10, 20, 30);
    const wxRect tray(40, 30, 16, 12);
    fake.WatchRepaints();
    fake.duringRepaintWait = [&] {
        fake.screenImage.SetRGB(tray, 200, 0, 0);                // the tray, drawn again
        fake.screenImage.SetRGB(wxRect(0, 0, 8, 8), 0, 200, 0);  // another program, later
    };
    CaptureController& controller = CaptureController::Get();
    controller.FreezeScreen({wxRegion(tray), 4, 100});
    ASSERT_EQ(fake.repaintWaits.size(), 1u);
    EXPECT_EQ(fake.repaintWaits[0], wxRegion(tray));
    ASSERT_TRUE(controller.screen);
    const Picture& shot = *controller.screen;
    for (const wxPoint& p : {tray.GetTopLeft(), tray.GetBottomRight()})
        EXPECT_EQ(wxColour(shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y)),
                  wxColour(200, 0, 0));
    EXPECT_EQ(wxColour(shot.GetRed(3, 3), shot.GetGreen(3, 3), shot.GetBlue(3, 3)),
              wxColour(10, 20, 30));
    EXPECT_EQ(wxColour(shot.GetRed(39, 30), shot.GetGreen(39, 30), shot.GetBlue(39, 30)),
              wxColour(10, 20, 30));
    controller.screen.reset();
    platform::Install(std::move(previous));
}

TEST(PortalScreenshotTest, NoSessionBusIsARefusalNotAnotherBus) {
    const char* savedAddress = getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* savedRuntime = getenv("XDG_RUNTIME_DIR");
    const std::string address = savedAddress ? savedAddress : "";
    const std::string runtime = savedRuntime ? savedRuntime : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", "/nonexistent-kestrun-runtime", 1);
    wxImage out;
    wxString error;
    EXPECT_FALSE(platform::TakePortalScreenshot(out, error, 1000));
    EXPECT_EQ(error, "there is no session bus");

    // A named bus that is not there: refused with the bus's reason.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-kestrun-runtime/bus", 1);
    error.clear();
    EXPECT_FALSE(platform::TakePortalScreenshot(out, error, 1000));
    EXPECT_FALSE(error.empty());

    if (savedAddress)
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (savedRuntime)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
