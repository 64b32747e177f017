// The global hot key on the real display: a grab that delivers presses, its release,
// and a refusal while another client holds the key.
#include <wx/file.h>
#include <wx/process.h>
#include <wx/uiaction.h>

#include "gui/DialogDriver.h"
#include "platform/Platform.h"

using namespace testdialogs;

namespace {
constexpr int testId = 4321;
constexpr int printScreen = 44;

wxString Fixture(const char* name) {
    wxString build;
    if (!wxGetEnv("KESTRUN_BUILD_DIR", &build))
        build = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    return build + "/fixtures/" + name;
}
}  // namespace

TEST(HotKeyPlatform, PressesArriveUntilReleased) {
    int presses = 0;
    ASSERT_TRUE(platform::Get().RegisterHotKey(testId, 0, printScreen, [&] { ++presses; }));
    wxUIActionSimulator simulator;
    simulator.Char(WXK_PRINT);
    EXPECT_TRUE(WaitFor([&] { return presses == 1; }));
    // With a modifier the combination is another one.
    simulator.Char(WXK_PRINT, wxMOD_CONTROL);
    simulator.Char(WXK_PRINT);
    EXPECT_TRUE(WaitFor([&] { return presses == 2; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(presses, 2);

    EXPECT_TRUE(platform::Get().UnregisterHotKey(testId));
    EXPECT_FALSE(platform::Get().UnregisterHotKey(testId));
    simulator.Char(WXK_PRINT);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(presses, 2);
}

// Holding the key down is one press: the server's autorepeat neither queues further
// presses nor keeps the next real press from counting.
TEST(HotKeyPlatform, HeldKeyCountsOnce) {
    int presses = 0;
    ASSERT_TRUE(platform::Get().RegisterHotKey(testId, 0, printScreen, [&] { ++presses; }));
    wxUIActionSimulator simulator;
    // A press of a key already down is a repeat to the server, as its own timer's are.
    simulator.KeyDown(WXK_PRINT);
    simulator.KeyDown(WXK_PRINT);
    simulator.KeyDown(WXK_PRINT);
    EXPECT_TRUE(WaitFor([&] { return presses >= 1; }));
    WaitFor([] { return false; }, 1000);  // the server repeats while it is held
    simulator.KeyUp(WXK_PRINT);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(presses, 1);
    simulator.Char(WXK_PRINT);
    EXPECT_TRUE(WaitFor([&] { return presses == 2; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(platform::Get().UnregisterHotKey(testId));
}

TEST(HotKeyPlatform, ModifiersAndFunctionKeys) {
    int presses = 0;
    // Ctrl+Shift+F5: modifier bits 6, key code 116. (Ctrl+Alt+F5 the server keeps
    // for itself: it switches virtual terminals.)
    ASSERT_TRUE(platform::Get().RegisterHotKey(testId, 6, 116, [&] { ++presses; }));
    wxUIActionSimulator simulator;
    simulator.Char(WXK_F5);
    simulator.Char(WXK_F5, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor([&] { return presses == 1; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(platform::Get().UnregisterHotKey(testId));
    EXPECT_FALSE(platform::Get().RegisterHotKey(testId, 0, 0, [] {}));  // no such key
}

TEST(HotKeyPlatform, RefusedWhileAnotherClientHoldsTheKey) {
    const wxString report = wxFileName::CreateTempFileName("kestrun-grab");
    long pid = wxExecute(
        wxString::Format("sh -c 'exec \"%s\" Print >\"%s\"'", Fixture("grab_key"), report),
        wxEXEC_ASYNC);
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(WaitFor([&] {
        wxFile file(report);
        wxString text;
        return file.IsOpened() && file.ReadAll(&text) && text.Contains("grabbed");
    }));
    EXPECT_FALSE(platform::Get().RegisterHotKey(testId, 0, printScreen, [] {}));
    EXPECT_FALSE(platform::Get().UnregisterHotKey(testId));
    wxProcess::Kill(pid, wxSIGKILL);
    // Free again: the grab succeeds.
    EXPECT_TRUE(
        WaitFor([&] { return platform::Get().RegisterHotKey(testId, 0, printScreen, [] {}); }));
    platform::Get().UnregisterHotKey(testId);
    wxRemoveFile(report);
}
