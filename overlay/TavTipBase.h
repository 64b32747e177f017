// The tip box shown on the selection overlay: its place, its pre-rendered picture, and
// the hooks a tip uses to paint extras (the region tip's magnifiers).
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

#include "capture/Picture.h"

class wxDC;
class wxWindow;
class wxMouseEvent;

class TavTipBase {
public:
    TavTipBase() = default;
    TavTipBase(const TavTipBase&) = delete;
    TavTipBase& operator=(const TavTipBase&) = delete;
    virtual ~TavTipBase();

    wxRect rect;     // overlay pixels; size set when the picture is built
    wxRect home;     // where the box stays (its monitor); empty: the whole window
    wxBitmap image;  // the rendered box, rect's size
    bool showExtras = true;

    // Paints the part of the box (and of any extras) that lies in `update`.
    virtual void PaintPart(wxDC& dc, const wxRect& update);
    // Marks the box for repainting without erasing; with `now`, repaints at once.
    virtual void Invalidate(wxWindow* window, bool now);
    virtual void InvalidateExtras(wxWindow* window, bool now);
    virtual void UpdateExtras(const std::vector<wxPoint>& corners, const Picture& screen);
    virtual void BuildImage() = 0;
    // Moves the box to the other upper corner when the pointer enters it; true if it moved.
    virtual bool AvoidPointer(wxWindow* window, const wxMouseEvent& event);
};

// Where a tip box goes when the pointer at `pointer` enters it: the other upper corner of
// `area`. Returns false (and leaves `rect` alone) when the pointer is outside the box.
bool JumpAwayFrom(wxRect& rect, const wxPoint& pointer, const wxRect& area);

// Measures and renders a tip box with its six lines (the first in bold) into tip.image and
// sets tip.rect's size: 10 pixels wider than the widest line, 10 taller than the six lines.
void DrawTipImage(TavTipBase& tip, const wxString lines[6]);
