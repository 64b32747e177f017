// Geometry of a desk of several monitors at a toolkit scale, free of any window
// system: root pixels against a window's toolkit coordinates, the monitors' area,
// and the visible edge of a window that draws its own shadow.
#pragma once

#include <wx/gdicmn.h>
#include <wx/region.h>

#include <vector>

// Between a window's toolkit coordinates and the root window's device pixels: one
// toolkit pixel covers scale x scale device pixels, and the window's upper-left
// corner lies at `origin` of the root. Captures, window rectangles and hit tests
// work in device pixels; the toolkit paints and reports the pointer in its own.
class DeskMapping {
public:
    DeskMapping() = default;
    // A scale below 1 counts as 1.
    DeskMapping(const wxPoint& origin, int scale);

    const wxPoint& Origin() const { return origin; }
    int Scale() const { return scale; }

    // The device pixel at the upper-left of a toolkit pixel.
    wxPoint ToDevice(const wxPoint& logical) const;
    wxRect ToDevice(const wxRect& logical) const;
    // The toolkit pixel that holds a device pixel.
    wxPoint ToLogical(const wxPoint& device) const;
    // The smallest toolkit rectangle that covers every pixel of a device rectangle.
    wxRect ToLogical(const wxRect& device) const;
    // The pointer in device pixels, from a toolkit event's position (coarse by the
    // scale) and the pointer as the server reports it now (`read`, null when
    // unknown): the read position where it lies in the event's toolkit pixel, else
    // that pixel's upper-left device pixel (the pointer moved on since the event).
    wxPoint PointerToDevice(const wxPoint& logical, const wxPoint* read) const;

private:
    wxPoint origin;
    int scale = 1;
};

// The pixels of a root of size `root` that some monitor shows. Without monitors
// (the server reports none) the whole root counts as one.
wxRegion MonitorArea(const std::vector<wxRect>& monitors, const wxSize& root);

// The index of the monitor that holds `point`, else the nearest one (a point in a
// gap between monitors); -1 when there are none.
int MonitorAt(const std::vector<wxRect>& monitors, const wxPoint& point);

// The invisible margin that a window drawing its own decorations keeps around its
// visible part (its shadow), as it announces it, in device pixels.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The visible part of a window whose whole rectangle is `outer`. Extents that are
// negative or leave nothing visible are not believed: `outer` stays as it is.
wxRect VisibleWindowPart(const wxRect& outer, const FrameExtents& extents);
