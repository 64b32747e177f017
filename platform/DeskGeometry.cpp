// Geometry of a desk of several monitors at a toolkit scale.
#include "platform/DeskGeometry.h"

#include <algorithm>
#include <climits>

namespace {
// Rounds toward minus infinity: pixels left of or above the origin belong to
// negative toolkit pixels.
int FloorDiv(int value, int by) {
    // C++ division truncates toward zero, so a negative value with a remainder is moved down one:
    // FloorDiv(-3, 2) gives -3/2 = -1, the remainder -1 is not zero and the value is negative, so
    // the result is -2. The divisor is a scale, which the constructor keeps at 1 or more.
    const int q = value / by;
    return (value % by != 0 && value < 0) ? q - 1 : q;
}
}  // namespace

// Clamping the scale keeps the divisions in ToLogical from ever dividing by zero.
DeskMapping::DeskMapping(const wxPoint& origin, int scale)
    : origin(origin), scale(std::max(scale, 1)) {}

wxPoint DeskMapping::ToDevice(const wxPoint& logical) const {
    // With origin (100, 50) and scale 2, toolkit pixel (3, 4) starts at device pixel (106, 58).
    return wxPoint(origin.x + logical.x * scale, origin.y + logical.y * scale);
}

wxRect DeskMapping::ToDevice(const wxRect& logical) const {
    return wxRect(ToDevice(logical.GetTopLeft()),
                  wxSize(logical.width * scale, logical.height * scale));
}

wxPoint DeskMapping::ToLogical(const wxPoint& device) const {
    return wxPoint(FloorDiv(device.x - origin.x, scale), FloorDiv(device.y - origin.y, scale));
}

wxRect DeskMapping::ToLogical(const wxRect& device) const {
    // An empty or negative device rectangle keeps its mapped position but gets a zero size.
    if (device.width <= 0 || device.height <= 0)
        return wxRect(ToLogical(device.GetTopLeft()), wxSize());
    const wxPoint first = ToLogical(device.GetTopLeft());
    // GetBottomRight is the last pixel inside, and a wxRect built from two corners holds both. At
    // scale 2 and origin 0, device x 1..3 maps to toolkit x 0..1, which gives width 2.
    const wxPoint last = ToLogical(device.GetBottomRight());
    return wxRect(first, last);
}

wxPoint DeskMapping::PointerToDevice(const wxPoint& logical, const wxPoint* read) const {
    // The read position is finer than the event's, so it wins only while it still falls in the
    // same toolkit pixel.
    if (read && ToLogical(*read) == logical) return *read;
    return ToDevice(logical);
}

wxRegion MonitorArea(const std::vector<wxRect>& monitors, const wxSize& root) {
    const wxRect all(root);
    if (monitors.empty()) return wxRegion(all);
    wxRegion area;
    for (const wxRect& monitor : monitors) {
        // Parts of monitors outside the root are dropped, and overlapping monitors merge in the
        // union.
        const wxRect shown = monitor.Intersect(all);
        if (shown.width > 0 && shown.height > 0) area.Union(shown);
    }
    return area;
}

int MonitorAt(const std::vector<wxRect>& monitors, const wxPoint& point) {
    int nearest = -1;
    long long best = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const wxRect& m = monitors[i];
        // Monitors without area are skipped; if all are, the result stays -1.
        if (m.width <= 0 || m.height <= 0) continue;
        // The distance is 0 on each axis inside the monitor, since GetRight and GetBottom are its
        // last pixels. The squares are summed in long long.
        const long long dx = point.x < m.x ? m.x - point.x : std::max(0, point.x - m.GetRight());
        const long long dy = point.y < m.y ? m.y - point.y : std::max(0, point.y - m.GetBottom());
        const long long distance = dx * dx + dy * dy;
        // The strict less-than keeps the first monitor on a tie, so a point on the shared edge of
        // two monitors goes to the lower index.
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

wxRect VisibleWindowPart(const wxRect& outer, const FrameExtents& extents) {
    if (extents.left < 0 || extents.right < 0 || extents.top < 0 || extents.bottom < 0)
        return outer;
    const wxRect visible(outer.x + extents.left, outer.y + extents.top,
                         outer.width - extents.left - extents.right,
                         outer.height - extents.top - extents.bottom);
    // Extents wider or taller than the window leave outer unchanged.
    if (visible.width <= 0 || visible.height <= 0) return outer;
    return visible;
}
