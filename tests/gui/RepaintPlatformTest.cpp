// Waiting for repaints on the test display: a capture that follows a window leaving the
// screen sees what was under it fully redrawn by its own program; the tray's place.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbndl.h>
#include <wx/dcmemory.h>
#include <wx/taskbar.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/X11Platform.h"
#include "support/TestEnvironment.h"

// After the test framework: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

platform::X11Platform& X11() {
    return dynamic_cast<platform::X11Platform&>(platform::Get());
}

// Events already queued are handled before the first look.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    wxTheApp->Yield(true);
    return testsupport::YieldUntil(condition, timeoutMs);
}

wxString Fixture(const wxString& name, const wxString& arguments) {
    const char* build = getenv("KESTRUN_BUILD_DIR");
    return wxString(build ? build : ".") + "/fixtures/" + name + " " + arguments;
}

// Pixels of `area` in `picture` (of the whole screen) that are not `colour`.
long long Others(const wxImage& picture, const wxRect& area, unsigned char r, unsigned char g,
                 unsigned char b) {
    if (!picture.IsOk()) return -1;
    long long count = 0;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            count += picture.GetRed(x, y) != r || picture.GetGreen(x, y) != g ||
                     picture.GetBlue(x, y) != b;
    return count;
}

// The same on the screen as it shows now.
long long Others(const wxRect& area, unsigned char r, unsigned char g, unsigned char b) {
    wxImage picture;
    if (!X11().GrabScreenArea(wxRect(X11().ScreenSize()), picture)) return -1;
    return Others(picture, area, r, g, b);
}

// The place every test uncovers, and the part of it checked: well inside, wherever the
// window manager's frame puts the windows.
const wxRect place(300, 250, 240, 160);
const wxRect area = wxRect(place).Deflate(40);

// A program that redraws `place` in strips over about 100 ms, in 30c060, under a cover
// of another colour that leaves once the repaint watch runs; the program's pid.
long UncoveredSlowPainter() {
    const wxString where =
        wxString::Format("%d %d %d %d", place.x, place.y, place.width, place.height);
    const long painter = wxExecute(Fixture("slow_paint_window", where + " 30c060"), wxEXEC_ASYNC);
    EXPECT_TRUE(WaitFor([&] { return Others(area, 0x30, 0xc0, 0x60) == 0; }));
    const long cover = wxExecute(Fixture("solid_window", where + " 2040d0"), wxEXEC_ASYNC);
    EXPECT_TRUE(cover > 0 && WaitFor([&] { return Others(area, 0x20, 0x40, 0xd0) == 0; }));
    X11().WatchRepaints();
    if (cover > 0) wxKill(cover, wxSIGKILL);
    return painter;
}

}  // namespace

TEST(RepaintPlatformTest, WaitLastsUntilTheUncoveredProgramHasRedrawnEverything) {
    const long painter = UncoveredSlowPainter();
    ASSERT_GT(painter, 0);
    // A generous quiet time: the painter's 10 ms gaps must not end the wait on a busy
    // machine, while its whole redraw must.
    X11().WaitRepainted(wxRegion(area), 1000, 20000);
    EXPECT_EQ(Others(area, 0x30, 0xc0, 0x60), 0) << "the picture would show a half-drawn window";
    wxKill(painter, wxSIGKILL);
}

// The capture grabs the screen while the uncovered place is drawn again, and that place
// again after: the picture, and the overlay's server-side copy made from it, show it
// fully drawn.
TEST(RepaintPlatformTest, WorkRunsDuringTheWaitAndThePlaceIsGrabbedAgainAfterIt) {
    const long painter = UncoveredSlowPainter();
    ASSERT_GT(painter, 0);
    wxImage screen;
    long long notYetDrawn = -1;
    X11().WaitRepaintedWhile(wxRegion(area), 1000, 20000, [&] {
        if (X11().GrabScreenArea(wxRect(X11().ScreenSize()), screen))
            notYetDrawn = Others(screen, area, 0x30, 0xc0, 0x60);
    });
    EXPECT_GT(notYetDrawn, 0) << "the grab waited for the repaint";
    // No other grab meanwhile: the grabs' shared memory may still hold the picture.
    ASSERT_TRUE(X11().GrabScreenAreaInto(area, screen));
    EXPECT_EQ(Others(screen, area, 0x30, 0xc0, 0x60), 0) << "the wait ended before the repaint";
    const auto lease = X11().UploadPixmap(screen);
    ASSERT_TRUE(lease && lease->pixmap);
    wxKill(painter, wxSIGKILL);
    // Read back from the server: the copy the overlay paints from.
    Display* display = X11().XDisplay();
    XImage* shown = XGetImage(display, lease->pixmap, area.x, area.y, area.width, area.height,
                              AllPlanes, ZPixmap);
    ASSERT_TRUE(shown);
    long long stale = 0;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) stale += XGetPixel(shown, x, y) != 0x30c060;
    XDestroyImage(shown);
    EXPECT_EQ(stale, 0);
}

TEST(RepaintPlatformTest, TrayIconAreaIsWhereTheIconSitsInTheTray) {
    EXPECT_TRUE(X11().TrayIconArea().IsEmpty()) << "no icon yet";
    auto icon = std::make_unique<wxTaskBarIcon>();
    wxBitmap picture(16, 16);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    ASSERT_TRUE(icon->SetIcon(wxBitmapBundle::FromBitmap(picture), "repaint test"));
    // The test display's tray host is a 120 by 24 panel at the bottom right.
    const wxSize screen = X11().ScreenSize();
    const wxRect panel(screen.x - 120, screen.y - 24, 120, 24);
    wxRect area;
    // The tray places the icon a moment after taking it in.
    EXPECT_TRUE(WaitFor([&] {
        area = X11().TrayIconArea();
        return !area.IsEmpty() && panel.Contains(area);
    })) << area.x
        << "," << area.y << " " << area.width << "x" << area.height;
    icon->RemoveIcon();
    EXPECT_TRUE(WaitFor([&] { return X11().TrayIconArea().IsEmpty(); }));
}
