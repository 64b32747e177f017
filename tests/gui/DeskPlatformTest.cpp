// The X11 desk: monitors in root pixels, the pointer, and a window covering every
// monitor that still takes the keyboard. Run on desks of several monitors and
// scales too (scripts/with-desk.sh), where it checks the same facts.
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <cstdlib>

#include "platform/X11Platform.h"
#include "support/TestEnvironment.h"

using testsupport::YieldUntil;

namespace {
void Xdo(const wxString& args) {
    const wxString command = "xdotool " + args;
    ASSERT_EQ(0, std::system(command.utf8_str())) << command;
}
}  // namespace

TEST(DeskPlatform, MonitorsLieInTheRootAndThePrimaryComesFirst) {
    platform::X11Platform x11;
    const std::vector<wxRect> monitors = x11.Monitors();
    ASSERT_FALSE(monitors.empty());
    const wxRect root(x11.ScreenSize());
    for (const wxRect& monitor : monitors) EXPECT_TRUE(root.Contains(monitor)) << monitor.x;
    // DESK_MONITORS (set by with-desk.sh) names them as the server was told.
    if (const char* given = std::getenv("DESK_MONITORS")) {
        wxString primary;
        for (const wxString& spec : wxSplit(given, ','))
            if (spec.EndsWith("*")) primary = spec.BeforeLast('*');
        int w, h, x, y;
        ASSERT_EQ(4, std::sscanf(primary.utf8_str(), "%dx%d+%d+%d", &w, &h, &x, &y)) << primary;
        EXPECT_EQ(wxRect(x, y, w, h), monitors[0]);
        EXPECT_EQ(wxSplit(given, ',').size(), monitors.size());
    } else {
        EXPECT_EQ(root, monitors[0]);
    }
}

TEST(DeskPlatform, PointerInRootPixels) {
    platform::X11Platform x11;
    const std::vector<wxRect> monitors = x11.Monitors();
    ASSERT_FALSE(monitors.empty());
    // Odd places on the monitors (the server keeps the pointer off the gaps between
    // them): at scale 2 the toolkit's own coordinates cannot name them.
    const wxRect first = monitors.front(), last = monitors.back();
    for (const wxPoint& place : {first.GetTopLeft() + wxPoint(1, 1),
                                 last.GetBottomRight() - wxPoint(2, last.height / 2)}) {
        Xdo(wxString::Format("mousemove %d %d", place.x, place.y));
        wxPoint read;
        EXPECT_TRUE(YieldUntil([&] { return x11.PointerPosition(read) && read == place; }))
            << read.x << "," << read.y;
    }
}

TEST(DeskPlatform, CoveredWindowSpansTheRootAndTakesTheFocus) {
    platform::X11Platform x11;
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "kestrun desk cover", wxDefaultPosition,
                                wxSize(200, 100), wxBORDER_NONE);
    ASSERT_TRUE(x11.CoverDesk(dialog));
    dialog->Show();
    wxRect rect;
    const wxRect root(x11.ScreenSize());
    ASSERT_TRUE(YieldUntil([&] {
        const platform::WindowHandle own = x11.NativeWindow(dialog);
        return own && x11.IsWindowVisible(own) && x11.GetClientRect(own, rect) &&
               rect.Contains(root);
    })) << rect.x
        << "," << rect.y << " " << rect.width << "x" << rect.height;
    // Shown once, it cannot be turned into a covering window any more.
    EXPECT_FALSE(x11.CoverDesk(dialog));
    const platform::WindowHandle own = x11.NativeWindow(dialog);
    EXPECT_TRUE(YieldUntil([&] {
        x11.TakeInputFocus(own);
        return x11.InputFocusOf(own) == platform::Platform::FocusPlace::Here;
    }));
    dialog->Destroy();
}
