// Line, arrow, pen and highlighter: drawing.
#include "editor/StrokeShapes.h"

#include <algorithm>
#include <cmath>

void LineShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    if (points.size() < 2) return;
    gc.SetPen(OutlinePen(gc));
    gc.StrokeLine(points[0].m_x, points[0].m_y, points[1].m_x, points[1].m_y);
}

double ArrowShape::HeadLength() const {
    return std::max(12.0, width * 4);
}

void ArrowShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    if (points.size() < 2) return;
    const wxPoint2DDouble from = points[0], tip = points[1];
    const double dx = tip.m_x - from.m_x, dy = tip.m_y - from.m_y;
    const double length = std::hypot(dx, dy);
    if (length <= 0) return;
    const double ux = dx / length, uy = dy / length;
    const double head = std::min(HeadLength(), length);
    const double half = head * 0.5;
    // The shaft stops inside the head, so its round end never shows past the tip.
    const double shaftEnd = length - head * 0.6;
    gc.SetPen(OutlinePen(gc));
    if (shaftEnd > 0)
        gc.StrokeLine(from.m_x, from.m_y, from.m_x + ux * shaftEnd, from.m_y + uy * shaftEnd);
    const double baseX = tip.m_x - ux * head, baseY = tip.m_y - uy * head;
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(tip);
    path.AddLineToPoint(baseX - uy * half, baseY + ux * half);
    path.AddLineToPoint(baseX + uy * half, baseY - ux * half);
    path.CloseSubpath();
    gc.SetPen(wxNullGraphicsPen);
    gc.SetBrush(gc.CreateBrush(wxBrush(colour)));
    gc.FillPath(path);
}

wxRect ArrowShape::Bounds() const {
    return Shape::Bounds().Inflate(static_cast<int>(std::ceil(HeadLength() / 2)));
}

void PenShape::DragTo(const wxPoint2DDouble& at) {
    // Points closer than a quarter pixel add nothing but length to the path.
    if (!points.empty() &&
        std::hypot(at.m_x - points.back().m_x, at.m_y - points.back().m_y) < 0.25)
        return;
    points.push_back(at);
}

wxRect PenShape::DraggedArea(const wxRect&) const {
    // The newest segment only: round joins and caps keep the stroke within half its width
    // of its path, and a long stroke repainted whole at every motion lagged behind the
    // pointer on a large picture. (Elsewhere the grown path's antialiasing may differ by
    // a few levels until the drag's end repaints the whole stroke.)
    if (points.empty()) return wxRect();
    const wxPoint2DDouble& to = points.back();
    const wxPoint2DDouble& from = points.size() > 1 ? points[points.size() - 2] : to;
    wxRect2DDouble box(std::min(from.m_x, to.m_x), std::min(from.m_y, to.m_y),
                       std::abs(to.m_x - from.m_x), std::abs(to.m_y - from.m_y));
    const double spread = width / 2 + 1;
    box.Inset(-spread, -spread);
    return PixelsCovering(box);
}

namespace {
void StrokePolyline(wxGraphicsContext& gc, const std::vector<wxPoint2DDouble>& points) {
    if (points.empty()) return;
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(points[0]);
    // A single point still shows as a dot under the round cap.
    path.AddLineToPoint(points.size() == 1 ? points[0] + wxPoint2DDouble(0.01, 0) : points[1]);
    for (size_t i = 2; i < points.size(); ++i) path.AddLineToPoint(points[i]);
    gc.StrokePath(path);
}
}  // namespace

void PenShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    gc.SetPen(OutlinePen(gc));
    StrokePolyline(gc, points);
}

void HighlighterShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    // One path, so where the stroke crosses itself it is not darker.
    wxGraphicsPenInfo info(wxColour(colour.Red(), colour.Green(), colour.Blue(), Opacity), width);
    info.Join(wxJOIN_ROUND).Cap(wxCAP_ROUND);
    gc.SetPen(gc.CreatePen(info));
    StrokePolyline(gc, points);
}
