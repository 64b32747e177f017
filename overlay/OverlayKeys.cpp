// Keys of the selection overlay and the Tab order of the windows.
#include "overlay/OverlayKeys.h"

#include <wx/defs.h>
#include <wx/region.h>

#include <algorithm>

// Shift multiplies each arrow step by ten. Keys not listed, including Tab in Region mode, return
// the default OverlayKey, whose action is None.
OverlayKey InterpretOverlayKey(int keyCode, bool shift, bool regionMode, bool regionBegun) {
    const int distance = shift ? 10 : 1;
    switch (keyCode) {
        case WXK_LEFT:
            return {OverlayKeyAction::Move, wxPoint(-distance, 0)};
        case WXK_RIGHT:
            return {OverlayKeyAction::Move, wxPoint(distance, 0)};
        case WXK_UP:
            return {OverlayKeyAction::Move, wxPoint(0, -distance)};
        case WXK_DOWN:
            return {OverlayKeyAction::Move, wxPoint(0, distance)};
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
        case WXK_SPACE:
            if (regionMode && !regionBegun) return {OverlayKeyAction::BeginRegion, wxPoint()};
            return {OverlayKeyAction::Take, wxPoint()};
        case WXK_ESCAPE:
            return {OverlayKeyAction::Cancel, wxPoint()};
        case WXK_TAB:
            if (regionMode) return {};
            return {shift ? OverlayKeyAction::PreviousWindow : OverlayKeyAction::NextWindow,
                    wxPoint()};
        default:
            return {};
    }
}

// An empty area leaves the point unchanged. GetRight and GetBottom are the last pixels inside the
// area, so for an area of (0, 0, 1920, 1080) the point (2000, -5) becomes (1919, 0).
wxPoint ClampToArea(const wxPoint& point, const wxRect& area) {
    if (area.IsEmpty()) return point;
    return wxPoint(std::clamp(point.x, area.GetLeft(), area.GetRight()),
                   std::clamp(point.y, area.GetTop(), area.GetBottom()));
}

std::vector<TabStop> WindowTabStops(const std::vector<wxRect>& windows,
                                    const std::vector<wxRect>& targets, const wxRect& screen) {
    // Walks the windows top first. `covered` collects the whole rectangles of the windows already
    // visited, so each target keeps only the pixels that no window above it hides. A window with
    // no entry in `targets` uses its own rectangle.
    std::vector<TabStop> stops;
    wxRegion covered;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        wxRegion shows(i < targets.size() ? targets[i] : windows[i]);
        shows.Intersect(screen);
        if (!covered.IsEmpty()) shows.Subtract(covered);
        if (covered.IsEmpty())
            covered = wxRegion(windows[i]);
        else
            covered.Union(windows[i]);
        wxRect largest;
        for (wxRegionIterator it(shows); it; ++it) {
            const wxRect piece = it.GetRect();
            // The areas are compared as long long, so the product of width and height cannot
            // overflow an int.
            if (static_cast<long long>(piece.width) * piece.height >
                static_cast<long long>(largest.width) * largest.height)
                largest = piece;
        }
        // A target that is fully hidden or off the screen gets no stop. This is why a stop carries
        // its window index rather than its position in the list.
        if (largest.IsEmpty()) continue;
        stops.push_back(
            {i, wxPoint(largest.x + largest.width / 2, largest.y + largest.height / 2)});
    }
    return stops;
}

int NextTabStop(int count, int current, bool backwards) {
    if (count <= 0) return -1;
    if (current < 0 || current >= count) return backwards ? count - 1 : 0;
    // Adding count before subtracting keeps the result non-negative. With count 3, going back from
    // 0 gives (0 + 2) % 3 = 2, and going forward from 2 gives 0.
    return backwards ? (current + count - 1) % count : (current + 1) % count;
}
