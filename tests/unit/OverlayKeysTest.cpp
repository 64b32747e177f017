// The overlay's keys (movement, region start and end, Tab between windows), clamping to
// the screen and the order in which Tab visits the windows.
#include <gtest/gtest.h>
#include <wx/defs.h>

#include "overlay/OverlayKeys.h"

namespace {

using A = OverlayKeyAction;

TEST(OverlayKeys, KeysByModeAndState) {
    struct Case {
        int key;
        bool shift, regionMode, regionBegun;
        A action;
        wxPoint step;
    };
    const Case cases[] = {
        {WXK_LEFT, false, true, false, A::Move, {-1, 0}},
        {WXK_RIGHT, true, true, true, A::Move, {10, 0}},
        {WXK_UP, true, false, false, A::Move, {0, -10}},
        {WXK_DOWN, false, false, false, A::Move, {0, 1}},
        // Region mode: Enter or Space begins a region, and once begun takes it.
        {WXK_RETURN, false, true, false, A::BeginRegion, {}},
        {WXK_SPACE, false, true, false, A::BeginRegion, {}},
        {WXK_NUMPAD_ENTER, false, true, false, A::BeginRegion, {}},
        {WXK_RETURN, false, true, true, A::Take, {}},
        {WXK_SPACE, false, true, true, A::Take, {}},
        // Window modes: they take the framed window; Tab steps between windows.
        {WXK_RETURN, false, false, false, A::Take, {}},
        {WXK_TAB, false, false, false, A::NextWindow, {}},
        {WXK_TAB, true, false, false, A::PreviousWindow, {}},
        {WXK_TAB, false, true, false, A::None, {}},
        {WXK_ESCAPE, false, true, true, A::Cancel, {}},
        {WXK_ESCAPE, false, false, false, A::Cancel, {}},
        // The keypad's own arrow codes and other keys do nothing.
        {WXK_NUMPAD_LEFT, false, true, false, A::None, {}},
        {'A', false, true, false, A::None, {}},
    };
    for (const Case& c : cases) {
        const OverlayKey key = InterpretOverlayKey(c.key, c.shift, c.regionMode, c.regionBegun);
        EXPECT_EQ(c.action, key.action) << c.key << " shift " << c.shift << " region "
                                        << c.regionMode << " begun " << c.regionBegun;
        if (c.action == A::Move) {
            EXPECT_EQ(c.step, key.step) << c.key;
        }
    }
}

TEST(OverlayKeys, MovesStayOnTheScreen) {
    const wxRect screen(0, 0, 1600, 1200);
    EXPECT_EQ(wxPoint(0, 5), ClampToArea(wxPoint(-10, 5), screen));
    EXPECT_EQ(wxPoint(1599, 1199), ClampToArea(wxPoint(1605, 1200), screen));
    EXPECT_EQ(wxPoint(800, 600), ClampToArea(wxPoint(800, 600), screen));
    // Screens that do not start at the origin keep their own edges.
    EXPECT_EQ(wxPoint(-100, 40), ClampToArea(wxPoint(-300, 10), wxRect(-100, 40, 50, 50)));
}

TEST(OverlayKeys, TabVisitsTheWindowsThatShowTopFirst) {
    const wxRect screen(0, 0, 1000, 800);
    // Top first: a window, one wholly under it, one half under it, one off the screen,
    // and the one on which Tab lands in the part left of the window above.
    const std::vector<wxRect> windows = {{100, 100, 400, 300},
                                         {150, 150, 100, 100},
                                         {300, 200, 400, 100},
                                         {1200, 100, 100, 100},
                                         {0, 0, 1000, 800}};
    const std::vector<TabStop> stops = WindowTabStops(windows, windows, screen);
    ASSERT_EQ(3u, stops.size());
    EXPECT_EQ(0u, stops[0].window);
    EXPECT_EQ(wxPoint(300, 250), stops[0].point);
    EXPECT_EQ(2u, stops[1].window);
    EXPECT_EQ(wxPoint(600, 250), stops[1].point);  // the part right of the top window
    EXPECT_EQ(4u, stops[2].window);
    for (const TabStop& stop : stops)
        for (size_t above = 0; above < stop.window; ++above)
            EXPECT_FALSE(windows[above].Contains(stop.point)) << stop.window;

    // The point lies in the target (a client area), where the window shows.
    const std::vector<TabStop> inner =
        WindowTabStops({windows[0]}, {wxRect(110, 130, 380, 260)}, screen);
    ASSERT_EQ(1u, inner.size());
    EXPECT_EQ(wxPoint(300, 260), inner[0].point);
}

TEST(OverlayKeys, TabGoesRound) {
    EXPECT_EQ(0, NextTabStop(3, -1, false));
    EXPECT_EQ(2, NextTabStop(3, -1, true));
    EXPECT_EQ(1, NextTabStop(3, 0, false));
    EXPECT_EQ(0, NextTabStop(3, 2, false));
    EXPECT_EQ(2, NextTabStop(3, 0, true));
    EXPECT_EQ(-1, NextTabStop(0, -1, false));
    EXPECT_EQ(0, NextTabStop(3, 7, false));
}

}  // namespace
