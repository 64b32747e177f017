// The base of every mark on an edited picture: its points, colour and width in picture pixels.
#pragma once

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/geometry.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>
#include <vector>

// What a shape may need besides its own data while it draws.
struct ShapeCanvas {
    // The picture as captured, before any edit: redaction reads only this.
    const wxImage& original;
    // The part of the picture that is drawn now, in picture pixels.
    wxRect visible;
};

enum class ShapeKind {
    Rectangle,
    FilledRectangle,
    Ellipse,
    Line,
    Arrow,
    Pen,
    Highlighter,
    Text,
    StepMarker,
    Pixelate,
    Blackout,
};

// A shape is immutable once it is in a document: an edit makes a changed copy, so the
// undo stack can keep both without copying pictures.
class Shape {
public:
    virtual ~Shape() = default;
    virtual ShapeKind Kind() const = 0;
    virtual std::shared_ptr<Shape> Clone() const = 0;

    // Draws into a context whose user space is picture pixels.
    virtual void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const = 0;
    // True when the picture point `at` touches the shape, within `slack` picture pixels.
    virtual bool HitTest(const wxPoint2DDouble& at, double slack) const;
    // Every picture pixel the shape may change.
    virtual wxRect Bounds() const;
    // The box a user drags to resize the shape.
    virtual wxRect2DDouble Frame() const;

    void MoveBy(double dx, double dy);
    // Maps every point from Frame() onto `frame`, as a resize handle does.
    virtual void Reframe(const wxRect2DDouble& frame);
    // While the shape is drawn: the pointer is at `at` (rectangles and lines move
    // their second corner, strokes add a point).
    virtual void DragTo(const wxPoint2DDouble& at);
    // The picture pixels that the last DragTo may have changed, given Bounds() before it.
    virtual wxRect DraggedArea(const wxRect& before) const { return before.Union(Bounds()); }
    // A shape too small to mean anything (a click without a drag) is not kept.
    virtual bool IsEmpty() const;

    std::vector<wxPoint2DDouble> points;
    wxColour colour{*wxRED};
    double width = 4;

protected:
    // The pen of an outline in this shape's colour and width.
    wxGraphicsPen OutlinePen(wxGraphicsContext& gc) const;
    wxRect2DDouble PointBox() const;
};

using ShapePtr = std::shared_ptr<Shape>;

// Distance from `p` to the segment a-b.
double DistanceToSegment(const wxPoint2DDouble& p, const wxPoint2DDouble& a,
                         const wxPoint2DDouble& b);
// The whole pixels that cover `box`.
wxRect PixelsCovering(const wxRect2DDouble& box);
