// The countdown window of a delayed capture: the seconds left and how to cancel.
#include "overlay/TavCountdownWindow.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace {
constexpr int kWidth = 150;
constexpr int kHeight = 96;
constexpr int kTopGap = 48;
}  // namespace

TavCountdownWindow::TavCountdownWindow() : wxPopupWindow(nullptr, wxBORDER_NONE) {
    // With this background style and the buffered DC in OnPaint, the paint handler draws every
    // pixel and nothing is erased beforehand.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetSize(FromDIP(wxSize(kWidth, kHeight)));
    Bind(wxEVT_PAINT, &TavCountdownWindow::OnPaint, this);
}

void TavCountdownWindow::ShowSeconds(int seconds) {
    secondsLeft = seconds;
    // The position is chosen only when the window first shows. Later calls only repaint, so the
    // window stays put while the pointer moves.
    if (!IsShown()) {
        int index = wxDisplay::GetFromPoint(wxGetMousePosition());
        // When the pointer is on no display, the first display is used.
        if (index == wxNOT_FOUND) index = 0;
        const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
        const wxSize size = GetSize();
        Move(area.x + (area.width - size.x) / 2, area.y + FromDIP(kTopGap));
        Show();
    }
    Refresh();
    // Update paints at once, without waiting for the event loop to reach the paint event.
    Update();
}

void TavCountdownWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxColour(32, 32, 32)));
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    wxFont big = GetFont();
    // A width of zero lets the font pick its own width for the 44-DIP height.
    big.SetPixelSize(wxSize(0, FromDIP(44)));
    big.MakeBold();
    dc.SetFont(big);
    const wxString number = wxString::Format("%d", secondsLeft);
    wxSize extent = dc.GetTextExtent(number);
    dc.DrawText(number, (size.x - extent.x) / 2, FromDIP(8));
    dc.SetFont(GetFont());
    const wxString hint = _("Esc cancels");
    extent = dc.GetTextExtent(hint);
    dc.DrawText(hint, (size.x - extent.x) / 2, size.y - extent.y - FromDIP(8));
}
