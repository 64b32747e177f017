// Region selection from anchor points and the pointer.
#include "overlay/RegionSelection.h"

#include <algorithm>

std::vector<wxPoint> InitialPoints(bool fixedStartPoint, const wxPoint& fixedStart,
                                   bool fixedRegion, const wxSize& fixedSize,
                                   const wxPoint& pointer) {
    // A fixed start point takes precedence over a fixed size. A 100 x 50 size with the pointer at
    // (10, 20) gives the points (10, 20) and (109, 69).
    if (fixedStartPoint) return {fixedStart};
    if (fixedRegion)
        return {pointer, wxPoint(pointer.x + fixedSize.x - 1, pointer.y + fixedSize.y - 1)};
    return {};
}

RegionFollow FollowPointer(std::vector<wxPoint>& points, wxPoint cur, const wxSize& fixedSize) {
    RegionFollow result;
    if (points.empty()) {
        result.corners = {cur};
        return result;
    }
    wxPoint start;
    bool degenerate = false;
    // Two points mean a fixed size. The pointer becomes the upper-left pixel, and both stored
    // points are rewritten on every move.
    if (points.size() >= 2) {
        start = cur;
        cur = wxPoint(start.x + fixedSize.x - 1, start.y + fixedSize.y - 1);
        points[0] = start;
        points[1] = cur;
        // A fixed size below one pixel selects nothing rather than a mirrored rectangle.
        degenerate = fixedSize.x < 1 || fixedSize.y < 1;
    } else {
        start = points[0];
    }
    result.changed = true;
    result.corners = {cur};
    // When start and the pointer share a row or a column, only the two points are returned and the
    // selection stays empty. Both end pixels are included: with start (5, 5) and cur (2, 8), the
    // selection is (2, 5, 4, 4).
    if (start.x != cur.x && start.y != cur.y) {
        result.corners.push_back(wxPoint(start.x, cur.y));
        result.corners.push_back(start);
        result.corners.push_back(wxPoint(cur.x, start.y));
        if (!degenerate) {
            const int left = std::min(start.x, cur.x), right = std::max(start.x, cur.x) + 1;
            const int top = std::min(start.y, cur.y), bottom = std::max(start.y, cur.y) + 1;
            result.selection = wxRect(left, top, right - left, bottom - top);
        }
    } else {
        result.corners.push_back(start);
    }
    return result;
}

bool RegionLeftDown(std::vector<wxPoint>& points, const wxPoint& pos, bool fixedRegion,
                    bool fixedStartPoint, bool pickPointOnly) {
    // In fixed-size mode, InitialPoints already supplied both anchors, so the click adds none.
    if (!fixedRegion) points.push_back(pos);
    return pickPointOnly || fixedStartPoint || fixedRegion;
}
