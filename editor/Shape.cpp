// The shared geometry of shapes: bounds, hit test, moving and resizing by their points.
#include "editor/Shape.h"

#include <algorithm>
#include <cmath>

double DistanceToSegment(const wxPoint2DDouble& p, const wxPoint2DDouble& a,
                         const wxPoint2DDouble& b) {
    const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y;
    const double length2 = dx * dx + dy * dy;
    // t is the projection of p onto a-b as a fraction of the segment. For p(5,5), a(0,0), b(10,0),
    // t is 0.5 and the distance is 5. A zero-length segment uses t = 0, which is the distance to
    // a.
    double t = length2 > 0 ? ((p.m_x - a.m_x) * dx + (p.m_y - a.m_y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.m_x - (a.m_x + t * dx), p.m_y - (a.m_y + t * dy));
}

// Left and top are floored and right and bottom are ceiled, so partly covered pixels count: (1.5,
// 2.2, 3×1) gives x 1, y 2, 4×2. A negative size becomes zero.
wxRect PixelsCovering(const wxRect2DDouble& box) {
    const int left = static_cast<int>(std::floor(box.m_x));
    const int top = static_cast<int>(std::floor(box.m_y));
    const int right = static_cast<int>(std::ceil(box.m_x + box.m_width));
    const int bottom = static_cast<int>(std::ceil(box.m_y + box.m_height));
    return wxRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

wxRect2DDouble Shape::PointBox() const {
    // Without points the box is empty at the origin.
    if (points.empty()) return wxRect2DDouble();
    double left = points[0].m_x, right = left, top = points[0].m_y, bottom = top;
    for (const wxPoint2DDouble& p : points) {
        left = std::min(left, p.m_x);
        right = std::max(right, p.m_x);
        top = std::min(top, p.m_y);
        bottom = std::max(bottom, p.m_y);
    }
    return wxRect2DDouble(left, top, right - left, bottom - top);
}

wxRect2DDouble Shape::Frame() const {
    return PointBox();
}

wxRect Shape::Bounds() const {
    wxRect2DDouble box = Frame();
    // Half the line on each side, and a pixel for the antialiased edge.
    const double spread = width / 2 + 1;
    box.Inset(-spread, -spread);
    return PixelsCovering(box);
}

bool Shape::HitTest(const wxPoint2DDouble& at, double slack) const {
    // A hit is within half the line width plus slack of any segment between consecutive points.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (DistanceToSegment(at, points[i], points[i + 1]) <= width / 2 + slack) return true;
    // A lone point is tested as a dot; with no points nothing is hit.
    return points.size() == 1 && DistanceToSegment(at, points[0], points[0]) <= width / 2 + slack;
}

void Shape::MoveBy(double dx, double dy) {
    for (wxPoint2DDouble& p : points) p += wxPoint2DDouble(dx, dy);
}

void Shape::Reframe(const wxRect2DDouble& frame) {
    const wxRect2DDouble old = Frame();
    const auto map = [](double v, double from, double fromSize, double to, double toSize) {
        // A side with zero size in the old frame sends every point to the middle of the new side.
        // Otherwise, old x 10 width 20 mapped onto x 0 width 40 takes a point at 20 to 20.
        return fromSize > 0 ? to + (v - from) * toSize / fromSize : to + toSize / 2;
    };
    for (wxPoint2DDouble& p : points) {
        p.m_x = map(p.m_x, old.m_x, old.m_width, frame.m_x, frame.m_width);
        p.m_y = map(p.m_y, old.m_y, old.m_height, frame.m_y, frame.m_height);
    }
}

void Shape::DragTo(const wxPoint2DDouble& at) {
    // The first drag adds the second point and later drags move it, so two-point shapes stay at
    // two points.
    if (points.size() < 2)
        points.push_back(at);
    else
        points.back() = at;
}

bool Shape::IsEmpty() const {
    const wxRect2DDouble box = PointBox();
    // Fewer than two points, or both sides under 2 pixels, counts as empty.
    return points.size() < 2 || (box.m_width < 2 && box.m_height < 2);
}

wxGraphicsPen Shape::OutlinePen(wxGraphicsContext& gc) const {
    wxGraphicsPenInfo info(colour, width);
    // Round joins and caps keep corners and ends smooth on thick strokes.
    info.Join(wxJOIN_ROUND).Cap(wxCAP_ROUND);
    return gc.CreatePen(info);
}
