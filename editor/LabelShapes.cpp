// Text and step markers: fonts, measures and drawing.
#include "editor/LabelShapes.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Text is measured where it is drawn: in an image context, with no window needed.
wxGraphicsContext& MeasuringContext() {
    // The one-pixel image exists only to give the context a target. Both statics last for the
    // whole program, so every measurement reuses this one context, and each caller sets its font
    // before measuring.
    static wxImage scratch(1, 1);
    static std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(scratch));
    return *context;
}

// Splits at every newline with no escape character, so a backslash before a newline stays as text
// and the line still breaks.
wxArrayString Lines(const wxString& text) {
    return wxSplit(text, '\n', '\0');
}

// The line height and the widest line of `text` in `font`.
wxPoint2DDouble Extent(const wxString& text, const wxFont& font, double& lineHeight) {
    wxGraphicsContext& gc = MeasuringContext();
    gc.SetFont(font, *wxBLACK);
    double w = 0, h = 0, widest = 0;
    // "Ag" has both an ascender and a descender, so every line gets the same height whatever
    // letters it holds.
    gc.GetTextExtent("Ag", &w, &lineHeight);
    const wxArrayString lines = Lines(text);
    for (const wxString& line : lines) {
        gc.GetTextExtent(line, &w, &h);
        widest = std::max(widest, w);
    }
    // If the split gives no lines, the height is still one line. For example, three lines at a
    // 24-pixel line height give a height of 72.
    return wxPoint2DDouble(widest, lineHeight * std::max<size_t>(lines.size(), 1));
}

}  // namespace

wxFont TextShape::Font() const {
    return wxFont(wxFontInfo(size).Family(wxFONTFAMILY_SWISS));
}

// The frame is measured from the text each time rather than stored, so a change to `text` or
// `size` moves its edges at once.
wxRect2DDouble TextShape::Frame() const {
    if (points.empty()) return wxRect2DDouble();
    double lineHeight = 0;
    const wxPoint2DDouble extent = Extent(text, Font(), lineHeight);
    return wxRect2DDouble(points[0].m_x, points[0].m_y, extent.m_x, extent.m_y);
}

// With size 20 the margin is ceil(20 / 4) + 1 = 6 pixels around the covering pixels.
wxRect TextShape::Bounds() const {
    // Italic overhangs and descenders can reach a little past the measured box.
    return PixelsCovering(Frame()).Inflate(static_cast<int>(std::ceil(size / 4)) + 1);
}

wxRect2DDouble TextShape::CaretBox() const {
    if (points.empty()) return wxRect2DDouble();
    double lineHeight = 0;
    const wxArrayString lines = Lines(text);
    const wxString last = lines.empty() ? wxString() : lines.Last();
    // Called for its line height alone; when the last line is empty, the measurement below is
    // skipped and would otherwise leave the height at zero.
    Extent(text, Font(), lineHeight);
    double lastWidth = 0;
    if (!last.empty()) lastWidth = Extent(last, Font(), lineHeight).m_x;
    // This is the last line's zero-based row: three lines put the caret's top at points[0].y + 2 ×
    // lineHeight.
    const double row = std::max<size_t>(lines.size(), 1) - 1;
    // The caret is size / 12 wide but never under a pixel, so size 24 gives 2.
    return wxRect2DDouble(points[0].m_x + lastWidth, points[0].m_y + row * lineHeight,
                          std::max(1.0, size / 12), lineHeight);
}

bool TextShape::HitTest(const wxPoint2DDouble& at, double slack) const {
    wxRect2DDouble box = Frame();
    // A negative inset grows the box by `slack` on every side.
    box.Inset(-slack, -slack);
    return box.Contains(at);
}

void TextShape::Reframe(const wxRect2DDouble& frame) {
    const wxRect2DDouble old = Frame();
    // The font scales by the ratio of heights, and the new frame's width is ignored. Going from 50
    // to 100 pixels turns size 20 into 40, clamped to 4..400. A zero old height leaves the size as
    // it is.
    if (old.m_height > 0) size = std::clamp(size * frame.m_height / old.m_height, 4.0, 400.0);
    if (!points.empty()) points[0] = frame.GetLeftTop();
}

void TextShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    if (points.empty()) return;
    gc.SetFont(Font(), colour);
    double lineHeight = 0, w = 0;
    // The line height comes from "Ag", as in Extent, so the drawn lines fall where Frame and
    // CaretBox measured them.
    gc.GetTextExtent("Ag", &w, &lineHeight);
    double y = points[0].m_y;
    for (const wxString& line : Lines(text)) {
        gc.DrawText(line, points[0].m_x, y);
        y += lineHeight;
    }
}

wxRect2DDouble StepMarkerShape::Frame() const {
    if (points.empty()) return wxRect2DDouble();
    // A square of side 2 × radius centred on points[0].
    return wxRect2DDouble(points[0].m_x - radius, points[0].m_y - radius, 2 * radius, 2 * radius);
}

wxRect StepMarkerShape::Bounds() const {
    return PixelsCovering(Frame()).Inflate(1);
}

bool StepMarkerShape::HitTest(const wxPoint2DDouble& at, double slack) const {
    // This tests the true disc, not its square frame.
    return !points.empty() &&
           std::hypot(at.m_x - points[0].m_x, at.m_y - points[0].m_y) <= radius + slack;
}

void StepMarkerShape::Reframe(const wxRect2DDouble& frame) {
    // The radius is half the frame's shorter side: a 40×30 frame gives 15, clamped to 6..200. The
    // centre moves to the frame's centre.
    radius = std::clamp(std::min(frame.m_width, frame.m_height) / 2, 6.0, 200.0);
    if (!points.empty()) points[0] = frame.GetCentre();
}

void StepMarkerShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    if (points.empty()) return;
    const wxPoint2DDouble c = points[0];
    gc.SetPen(wxNullGraphicsPen);
    gc.SetBrush(gc.CreateBrush(wxBrush(colour)));
    gc.DrawEllipse(c.m_x - radius, c.m_y - radius, 2 * radius, 2 * radius);
    // White on dark colours, black on light ones, so the number always reads.
    const double luma = 0.299 * colour.Red() + 0.587 * colour.Green() + 0.114 * colour.Blue();
    // Yellow (255,255,0) gives luma about 226, so the ink is black; pure red gives about 76, so
    // the ink is white.
    const wxColour ink = luma > 150 ? *wxBLACK : *wxWHITE;
    const wxString label = wxString::Format("%d", number);
    // The number's point size equals the radius, so it grows with the disc; the measured extent
    // then centres it.
    gc.SetFont(wxFont(wxFontInfo(radius).Family(wxFONTFAMILY_SWISS).Bold()), ink);
    double w = 0, h = 0;
    gc.GetTextExtent(label, &w, &h);
    gc.DrawText(label, c.m_x - w / 2, c.m_y - h / 2);
}
