// What the keys do on the selection overlay, and the order in which Tab visits the
// windows, free of any window.
#pragma once

#include <wx/gdicmn.h>

#include <cstddef>
#include <vector>

enum class OverlayKeyAction {
    None,
    Move,            // the pointer (and a region's moving corner) by `step`
    BeginRegion,     // a region starts at the pointer, as the left button would start it
    Take,            // ends the selection with what is selected or framed now
    Cancel,          // ends it with nothing
    NextWindow,      // frames the next window in the Tab order
    PreviousWindow,  // the one before
};

struct OverlayKey {
    OverlayKeyAction action = OverlayKeyAction::None;
    wxPoint step;  // for Move
};

// The action of a key (a toolkit key code) with Shift held or not. In Region mode,
// Enter and Space begin a region until one has begun (by the keyboard or the button),
// then take it; in the window modes they take the framed window and Tab steps between
// the windows. The arrows move by one pixel, by ten with Shift.
OverlayKey InterpretOverlayKey(int keyCode, bool shift, bool regionMode, bool regionBegun);

// The point moved into the area (the nearest pixel of it).
wxPoint ClampToArea(const wxPoint& point, const wxRect& area);

struct TabStop {
    std::size_t window = 0;  // index in the list given
    wxPoint point;           // a pixel where the window's target shows
};

// The windows Tab visits, top of the stacking order first: those of which some pixel of
// `targets[i]` (the part that would be captured; inside windows[i]) shows on `screen`
// under the windows above it. The point is the middle of the largest piece that shows.
std::vector<TabStop> WindowTabStops(const std::vector<wxRect>& windows,
                                    const std::vector<wxRect>& targets, const wxRect& screen);

// The stop after `current` among `count` stops (before it, backwards), going round;
// from no stop (-1 or out of range) the first (the last).
int NextTabStop(int count, int current, bool backwards);
