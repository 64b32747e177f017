// The part of a desk of several monitors that a full-screen capture takes.
#include <gtest/gtest.h>

#include "capture/FullScreenArea.h"
#include "settings/CaptureSettings.h"

namespace {

TEST(FullScreenArea, AllMonitorsTheOneUnderThePointerOrANumberedOne) {
    // A primary 1920x1080 monitor, a smaller one right of it, one more below that
    // reaches out of the root as a server may report it.
    const std::vector<wxRect> monitors = {
        {0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {1920, 1024, 1280, 200}};
    // The root is as wide as the primary and the right-hand monitors (1920 + 1280 = 3200) but ends
    // 156 rows below the third monitor's top (1024 + 156 = 1180), so the third monitor's 200 rows
    // are cut to 156.
    const wxSize root(3200, 1180);
    // The point on the primary sits on its last row, 1079, so the edge counts as inside. The point
    // in the gap lies below the primary, which ends at row 1080, and is in no monitor; the primary
    // is nearest to it, 91 rows away.
    const wxPoint onSecond(2500, 10), onPrimary(5, 1079), inGap(100, 1170);
    const struct {
        const char* name;
        int choice;
        // A number of -1 means none was given, so the choice decides; any number from 0 up
        // overrides the choice.
        int number;
        // A null pointer stands for a pointer position that is not known.
        const wxPoint* pointer;
        wxRect area;
    } cases[] = {
        {"all monitors", FullScreenMonitor::All, -1, &onSecond, {0, 0, 3200, 1180}},
        {"under the pointer", FullScreenMonitor::UnderPointer, -1, &onSecond, monitors[1]},
        {"under the pointer, primary", FullScreenMonitor::UnderPointer, -1, &onPrimary,
         monitors[0]},
        {"pointer in a gap: the nearest", FullScreenMonitor::UnderPointer, -1, &inGap, monitors[0]},
        {"pointer unknown: the primary", FullScreenMonitor::UnderPointer, -1, nullptr, monitors[0]},
        {"number 1, whatever the choice", FullScreenMonitor::All, 1, &onPrimary, monitors[1]},
        {"number 0 is the primary", FullScreenMonitor::UnderPointer, 0, &onSecond, monitors[0]},
        {"cut to the root", FullScreenMonitor::All, 2, nullptr, {1920, 1024, 1280, 156}},
    };
    for (const auto& c : cases) {
        wxRect area;
        wxString problem;
        EXPECT_TRUE(FullScreenArea(c.choice, c.number, monitors, c.pointer, root, area, problem))
            << c.name;
        EXPECT_EQ(area, c.area) << c.name;
        EXPECT_TRUE(problem.empty()) << c.name;
    }

    wxRect area;
    wxString problem;
    // Only numbers 0 to 2 exist for three monitors, so 3 fails and the problem names that range.
    EXPECT_FALSE(FullScreenArea(FullScreenMonitor::All, 3, monitors, nullptr, root, area, problem));
    EXPECT_EQ(problem, "There is no monitor 3: the monitors are numbered 0 to 2.");
}

TEST(FullScreenArea, WithoutMonitorsTheRootIsTheOne) {
    const wxSize root(800, 600);
    const wxPoint pointer(10, 10);
    wxRect area;
    wxString problem;
    // With no monitors, the root itself counts as the single monitor 0, wherever the pointer is.
    EXPECT_TRUE(
        FullScreenArea(FullScreenMonitor::UnderPointer, -1, {}, &pointer, root, area, problem));
    EXPECT_EQ(area, wxRect(root));
    EXPECT_TRUE(FullScreenArea(FullScreenMonitor::All, 0, {}, nullptr, root, area, problem));
    EXPECT_EQ(area, wxRect(root));
    EXPECT_FALSE(FullScreenArea(FullScreenMonitor::All, 1, {}, nullptr, root, area, problem));
    EXPECT_EQ(problem, "There is no monitor 1: the monitors are numbered 0 to 0.");
}

}  // namespace
