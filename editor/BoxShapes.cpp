// Rectangle and ellipse: drawing and hit tests.
#include "editor/BoxShapes.h"

#include <algorithm>
#include <cmath>

// A filled rectangle is painted with the shape's colour as brush and no pen, and an outlined one
// with OutlinePen and no brush, so exactly one of the two is ever applied.
void RectangleShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    const wxRect2DDouble box = Frame();
    if (filled) {
        gc.SetPen(wxNullGraphicsPen);
        gc.SetBrush(gc.CreateBrush(wxBrush(colour)));
    } else {
        gc.SetPen(OutlinePen(gc));
        gc.SetBrush(wxNullGraphicsBrush);
    }
    gc.DrawRectangle(box.m_x, box.m_y, box.m_width, box.m_height);
}

// A filled box is hit anywhere inside its frame grown by `slack` on every side; an outline is hit
// only near one of its four edges. For example, with width 4 and slack 2, a point 3 pixels from an
// edge gives 3 <= 4, which is a hit.
bool RectangleShape::HitTest(const wxPoint2DDouble& at, double slack) const {
    const wxRect2DDouble box = Frame();
    if (filled) {
        wxRect2DDouble grown = box;
        grown.Inset(-slack, -slack);
        return grown.Contains(at);
    }
    // The corners go round in order, and `(i + 1) % 4` closes the loop from the left-bottom corner
    // back to the left-top one.
    const wxPoint2DDouble corners[] = {box.GetLeftTop(), box.GetRightTop(), box.GetRightBottom(),
                                       box.GetLeftBottom()};
    for (int i = 0; i < 4; ++i)
        if (DistanceToSegment(at, corners[i], corners[(i + 1) % 4]) <= width / 2 + slack)
            return true;
    return false;
}

wxRect RectangleShape::Bounds() const {
    // A filled box has no line around it.
    return filled ? PixelsCovering(Frame()).Inflate(1) : Shape::Bounds();
}

void EllipseShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    const wxRect2DDouble box = Frame();
    gc.SetPen(OutlinePen(gc));
    gc.SetBrush(wxNullGraphicsBrush);
    gc.DrawEllipse(box.m_x, box.m_y, box.m_width, box.m_height);
}

// The point is scaled so that the ellipse becomes the unit circle, and its distance from radius 1
// is turned back into pixels.
bool EllipseShape::HitTest(const wxPoint2DDouble& at, double slack) const {
    const wxRect2DDouble box = Frame();
    const double a = box.m_width / 2, b = box.m_height / 2;
    // A zero-width or zero-height box would divide by zero below, so the base Shape test decides
    // instead.
    if (a <= 0 || b <= 0) return Shape::HitTest(at, slack);
    // For a box of (0,0,100,50), a=50 and b=25. The point (110,25) gives x=1.2 and y=0, so off =
    // 0.2*25 = 5 pixels. That is a hit only if width/2 + slack >= 5.
    const double x = (at.m_x - box.m_x - a) / a, y = (at.m_y - box.m_y - b) / b;
    // How far off the outline, in pixels along the nearer radius: close enough for a pick.
    const double off = std::fabs(std::sqrt(x * x + y * y) - 1) * std::min(a, b);
    return off <= width / 2 + slack;
}
