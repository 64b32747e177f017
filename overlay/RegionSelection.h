// How the region selection follows the pointer and the left button, free of any window.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

// The anchor points a selection starts with: the fixed start point; else, for a fixed
// size, the rectangle's upper-left and lower-right pixels at the pointer; else none.
std::vector<wxPoint> InitialPoints(bool fixedStartPoint, const wxPoint& fixedStart,
                                   bool fixedRegion, const wxSize& fixedSize,
                                   const wxPoint& pointer);

struct RegionFollow {
    std::vector<wxPoint> corners;  // from the pointer's corner around the rectangle
    bool changed = false;          // false: no anchor yet, the selection stays as it was
    wxRect selection;              // empty when the rectangle collapses to a row or column
};

// One pointer movement to `cur`. Two points (a fixed size) both move with the pointer,
// which holds the upper-left pixel; one point is the start of the rectangle.
RegionFollow FollowPointer(std::vector<wxPoint>& points, wxPoint cur, const wxSize& fixedSize);

// The left button went down at `pos`: adds the anchor and says whether that ends the
// selection (a single point to pick, or a fixed start or size waiting for the click).
bool RegionLeftDown(std::vector<wxPoint>& points, const wxPoint& pos, bool fixedRegion,
                    bool fixedStartPoint, bool pickPointOnly);
