// The tip box: rendering of its lines, painting, invalidation and the corner jump.
#include "overlay/TavTipBase.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/event.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>

TavTipBase::~TavTipBase() = default;

// Copies only the part of the box inside the update rectangle, reading from the same offset in the
// image: a box at (100, 20) and an update of (150, 0, 100x50) give r = (150, 20, 100x30), read
// from (50, 0) of the image. Nothing is drawn before the image is built.
void TavTipBase::PaintPart(wxDC& dc, const wxRect& update) {
    wxRect r = update.Intersect(rect);
    if (r.width <= 0 || r.height <= 0 || !image.IsOk()) return;
    wxMemoryDC source(image);
    dc.Blit(r.x, r.y, r.width, r.height, &source, r.x - rect.x, r.y - rect.y, wxCOPY);
}

void TavTipBase::Invalidate(wxWindow* window, bool now) {
    window->RefreshRect(rect, false);
    if (now) window->Update();
}

void TavTipBase::InvalidateExtras(wxWindow*, bool) {}

void TavTipBase::UpdateExtras(const std::vector<wxPoint>&, const Picture&) {}

// The pointer is read in the window's client coordinates, the same ones as rect. Only the old
// place is refreshed here, with erasing.
bool TavTipBase::AvoidPointer(wxWindow* window, const wxMouseEvent& event) {
    wxRect old = rect;
    const wxRect area = home.IsEmpty() ? wxRect(window->GetClientSize()) : home;
    if (!JumpAwayFrom(rect, event.GetPosition(), area)) return false;
    window->RefreshRect(old, true);
    return true;
}

bool JumpAwayFrom(wxRect& rect, const wxPoint& pointer, const wxRect& area) {
    if (!rect.Contains(pointer)) return false;
    // Only x moves; y stays. A box at the area's left edge goes flush to its right, and from
    // anywhere else it goes to the left edge: in an area at x 0 that is 1920 wide, a 200-wide box
    // at 0 moves to 1720, and from there back to 0.
    rect.x = rect.x == area.x ? area.GetRight() + 1 - rect.width : area.x;
    return true;
}

void DrawTipImage(TavTipBase& tip, const wxString lines[6]) {
    wxScreenDC screen;
    wxMemoryDC dc(&screen);
    wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont bold = normal;
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(normal);

    // The 10-pixel minimum and the 10 added to width and height leave a 5-pixel margin on each
    // side. lineHeight ends as the last line's height and spaces all six lines.
    int width = 10, height = 10, lineHeight = 0;
    for (int i = 0; i < 6; ++i) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(lines[i], &w, &h);
        width = std::max(width, w + 10);
        height += h;
        lineHeight = h;
    }
    tip.rect.width = width;
    tip.rect.height = height;
    tip.image = wxBitmap(width, height, screen);
    dc.SelectObject(tip.image);
    dc.SetBrush(wxBrush(wxColour(250, 241, 195)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, width, height);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(bold);
    dc.DrawText(lines[0], 5, 5);
    dc.SetFont(normal);
    for (int i = 1; i < 6; ++i) dc.DrawText(lines[i], 5, 5 + i * lineHeight);
    dc.SetBrush(wxNullBrush);
    dc.SetFont(wxNullFont);
    // Everything is deselected, so the image is released by the DC and can be drawn from
    // elsewhere.
    dc.SelectObject(wxNullBitmap);
}
