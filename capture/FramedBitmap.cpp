// Framed output pictures, painted straight into image memory.
#include "capture/FramedBitmap.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstring>

#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"

FrameStyle FrameStyle::FromSettings() {
    const CaptureSettings& settings = Settings();
    FrameStyle style;
    style.extraWidthApply = settings.extraWidthApply;
    style.extraWidth = settings.extraWidth;
    style.strokeApply = settings.strokeApply;
    style.strokeWidth = settings.strokeWidth;
    style.strokeColor = settings.strokeColor;
    style.backgroundColor = settings.backgroundColor;
    return style;
}

// A negative width from a hand-edited settings file counts as none: a negative margin
// would put the content outside its own picture.
int FrameStyle::Margin() const {
    return (extraWidthApply ? std::max(extraWidth, 0) : 0) +
           (strokeApply ? std::max(strokeWidth, 0) : 0);
}

bool PictureSizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= maxPicturePixels / height;
}

wxString PictureTooLargeMessage(long long width, long long height) {
    return wxString::Format(
        _("The picture would be %lld x %lld pixels, which is too large to capture.\n"
          "A capture can hold at most %lld pixels."),
        width, height, maxPicturePixels);
}

void ReportPictureTooLarge(long long width, long long height) {
    wxString message = PictureTooLargeMessage(width, height);
    // The application object may be a console one (tests, tools): not a wxApp.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (app && app->IsGUI())
        platform::ShowMessage(message, "Error", wxOK | wxICON_ERROR);
    else
        wxLogError("%s", message);
}

namespace {

// Fills the part of `area` that lies on the picture.
void Fill(Picture& picture, wxRect area, const wxColour& colour) {
    area.Intersect(wxRect(picture.GetSize()));
    if (area.IsEmpty()) return;
    const unsigned char pixel[3] = {colour.Red(), colour.Green(), colour.Blue()};
    unsigned char* data = picture.GetData();
    const long long stride = picture.GetWidth() * 3LL;
    unsigned char* row = data + area.y * stride + area.x * 3LL;
    for (int x = 0; x < area.width; ++x) std::memcpy(row + x * 3, pixel, 3);
    for (int y = 1; y < area.height; ++y) std::memcpy(row + y * stride, row, area.width * 3);
}

// A pen of width w covers the pixels [c - w/2, c + (w-1)/2] across a line through c,
// as a geometric pen centred on the line does.
int PenLow(int centre, int width) {
    return centre - width / 2;
}

// A horizontal line from x1 to x2 (end point excluded) at y.
void HorizontalLine(Picture& picture, int x1, int x2, int y, int width, const wxColour& colour) {
    if (x1 > x2) std::swap(x1, x2), ++x1, ++x2;  // drawn backwards: the start is included
    Fill(picture, wxRect(x1, PenLow(y, width), x2 - x1, width), colour);
}

void VerticalLine(Picture& picture, int x, int y1, int y2, int width, const wxColour& colour) {
    if (y1 > y2) std::swap(y1, y2), ++y1, ++y2;
    Fill(picture, wxRect(PenLow(x, width), y1, width, y2 - y1), colour);
}

}  // namespace

wxRect FrameStrokeRect(const wxSize& content, const FrameStyle& style) {
    const int ew = style.extraWidthApply ? std::max(style.extraWidth, 0) : 0;
    const int sw = style.strokeApply ? std::max(style.strokeWidth, 0) : 0;
    wxRect s(0, 0, content.x, content.y);
    if (style.strokeApply) {
        s.x += sw / 2;
        s.y += sw / 2;
        s.width += sw + 1;
        s.height += sw + 1;
    }
    if (style.extraWidthApply) {
        s.width += 2 * ew;
        s.height += 2 * ew;
    }
    return s;
}

bool CreateFramedBitmap(Picture& out, const wxRect& content, const FrameStyle& style) {
    out = Picture();
    const int ew = style.extraWidthApply ? std::max(style.extraWidth, 0) : 0;
    const int sw = style.strokeApply ? std::max(style.strokeWidth, 0) : 0;
    const int m = ew + sw;
    const long long width = content.width + 2LL * m;
    const long long height = content.height + 2LL * m;
    if (!PictureSizeAllowed(width, height)) return false;
    if (!out.Create(static_cast<int>(width), static_cast<int>(height), false)) return false;

    const wxRect s = FrameStrokeRect(content.GetSize(), style);

    // Everything the stroke does not cover is background, the outside of S included.
    Fill(out, wxRect(out.GetSize()), style.backgroundColor);
    if (sw == 0) return true;

    const wxColour& pen = style.strokeColor;
    const int right = s.x + s.width - 1;  // last column and row inside S
    const int bottom = s.y + s.height - 1;
    HorizontalLine(out, s.x, right + 1, s.y, sw, pen);
    HorizontalLine(out, s.x, right + 1, bottom, sw, pen);
    VerticalLine(out, s.x, s.y, bottom + 1, sw, pen);
    VerticalLine(out, right, s.y, bottom + 1, sw, pen);
    // Out to the picture's edges, so that the corners are covered.
    HorizontalLine(out, 0, s.x + s.width, s.y, sw, pen);
    VerticalLine(out, s.x + s.width, 0, s.y + s.height, sw, pen);
    HorizontalLine(out, s.width + 2 * s.x, 0, s.y + s.height, sw, pen);
    VerticalLine(out, s.x, s.y + s.height, 0, sw, pen);
    return true;
}

bool CreateFramedBitmap(Picture& out, const wxRect& content) {
    return CreateFramedBitmap(out, content, FrameStyle::FromSettings());
}
