// Mapping between toolkit coordinates and root pixels over monitors and scales,
// the monitors' area, and the visible part of self-decorated windows.
#include <gtest/gtest.h>

#include "platform/DeskGeometry.h"

namespace {

struct MappingCase {
    const char* name;
    wxPoint origin;
    int scale;
    wxPoint logical;
    wxPoint device;
};

TEST(DeskMapping, PointsBothWaysOverOriginsAndScales) {
    const std::vector<MappingCase> cases = {
        {"one monitor, scale 1", {0, 0}, 1, {2700, 300}, {2700, 300}},
        {"overlay placed right of a second monitor", {1280, 0}, 1, {10, 20}, {1290, 20}},
        {"scale 2", {0, 0}, 2, {1400, 750}, {2800, 1500}},
        {"scale 2 off the root's corner", {1920, 100}, 2, {5, 7}, {1930, 114}},
        {"scale 2, left of the origin", {100, 100}, 2, {-1, -1}, {98, 98}},
        {"scale 0 counts as 1", {0, 0}, 0, {7, 9}, {7, 9}},
    };
    for (const MappingCase& c : cases) {
        const DeskMapping mapping(c.origin, c.scale);
        EXPECT_EQ(c.device, mapping.ToDevice(c.logical)) << c.name;
        EXPECT_EQ(c.logical, mapping.ToLogical(c.device)) << c.name;
        // Every device pixel of a toolkit pixel maps back to it.
        const int s = mapping.Scale();
        EXPECT_EQ(c.logical, mapping.ToLogical(c.device + wxPoint(s - 1, s - 1))) << c.name;
    }
}

TEST(DeskMapping, RectanglesCoverEveryDevicePixel) {
    const DeskMapping two(wxPoint(0, 0), 2);
    EXPECT_EQ(wxRect(100, 50, 400, 200), two.ToDevice(wxRect(50, 25, 200, 100)));
    // An odd device rectangle needs the toolkit pixels at both of its edges.
    EXPECT_EQ(wxRect(50, 25, 201, 101), two.ToLogical(wxRect(101, 51, 401, 201)));
    EXPECT_EQ(wxRect(50, 25, 1, 1), two.ToLogical(wxRect(101, 51, 1, 1)));
    EXPECT_EQ(wxRect(50, 25, 1, 1), two.ToLogical(wxRect(100, 50, 2, 2)));
    const DeskMapping shifted(wxPoint(1920, 0), 1);
    EXPECT_EQ(wxRect(780, 10, 5, 5), shifted.ToLogical(wxRect(2700, 10, 5, 5)));
    EXPECT_TRUE(shifted.ToLogical(wxRect(2700, 10, 0, 5)).IsEmpty());
}

TEST(DeskMapping, PointerTakesTheReadPositionOnlyInsideTheEventsPixel) {
    const DeskMapping two(wxPoint(0, 0), 2);
    const wxPoint odd(401, 201);
    EXPECT_EQ(odd, two.PointerToDevice(wxPoint(200, 100), &odd));
    // The pointer moved on since the event: the event's pixel, not the later place.
    const wxPoint later(420, 201);
    EXPECT_EQ(wxPoint(400, 200), two.PointerToDevice(wxPoint(200, 100), &later));
    EXPECT_EQ(wxPoint(400, 200), two.PointerToDevice(wxPoint(200, 100), nullptr));
    const DeskMapping one(wxPoint(1920, 0), 1);
    const wxPoint here(2000, 5);
    EXPECT_EQ(here, one.PointerToDevice(wxPoint(80, 5), &here));
}

TEST(MonitorArea, GapsAndMonitorsBeyondTheRoot) {
    // A 1280x1024 monitor beside a 1920x1080 one: the strip below the smaller one
    // belongs to no monitor.
    const std::vector<wxRect> layout = {wxRect(1280, 0, 1920, 1080), wxRect(0, 0, 1280, 1024)};
    const wxRegion area = MonitorArea(layout, wxSize(3200, 1080));
    EXPECT_EQ(wxInRegion, area.Contains(wxPoint(0, 1023)));
    EXPECT_EQ(wxOutRegion, area.Contains(wxPoint(0, 1024)));
    EXPECT_EQ(wxOutRegion, area.Contains(wxPoint(1279, 1079)));
    EXPECT_EQ(wxInRegion, area.Contains(wxPoint(1280, 1079)));
    EXPECT_EQ(wxRect(0, 0, 3200, 1080), area.GetBox());
    // A monitor reaching past the root counts only inside it; no monitors: the root.
    EXPECT_EQ(wxRect(0, 0, 100, 100),
              MonitorArea({wxRect(-50, -50, 500, 500)}, wxSize(100, 100)).GetBox());
    EXPECT_EQ(wxRect(0, 0, 640, 480), MonitorArea({}, wxSize(640, 480)).GetBox());
}

TEST(MonitorAt, HoldingOrNearestMonitor) {
    const std::vector<wxRect> layout = {wxRect(0, 0, 1920, 1080), wxRect(1920, 200, 1280, 1024)};
    EXPECT_EQ(0, MonitorAt(layout, wxPoint(1919, 0)));
    EXPECT_EQ(1, MonitorAt(layout, wxPoint(1920, 200)));
    EXPECT_EQ(1, MonitorAt(layout, wxPoint(2500, 150)));   // the gap above the second
    EXPECT_EQ(0, MonitorAt(layout, wxPoint(1000, 1200)));  // below the first
    EXPECT_EQ(-1, MonitorAt({}, wxPoint(0, 0)));
}

TEST(VisibleWindowPart, LeavesTheAnnouncedShadowOut) {
    // xfwm4 with its compositor: an 800x647 window in an 852x699 X window.
    EXPECT_EQ(wxRect(126, 123, 800, 647),
              VisibleWindowPart(wxRect(100, 100, 852, 699), FrameExtents{26, 26, 23, 29}));
    EXPECT_EQ(wxRect(10, 10, 50, 50), VisibleWindowPart(wxRect(10, 10, 50, 50), FrameExtents{}));
    // Announcements that cannot be right change nothing.
    EXPECT_EQ(wxRect(10, 10, 50, 50),
              VisibleWindowPart(wxRect(10, 10, 50, 50), FrameExtents{-5, 0, 0, 0}));
    EXPECT_EQ(wxRect(10, 10, 50, 50),
              VisibleWindowPart(wxRect(10, 10, 50, 50), FrameExtents{30, 20, 0, 0}));
}

}  // namespace
