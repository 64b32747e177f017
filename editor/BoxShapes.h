// Shapes drawn in a dragged box: rectangle (outline or filled) and ellipse.
#pragma once

#include "editor/Shape.h"

// The fill flag, fixed at construction, decides the kind, the drawing, the hit test and the
// bounds. Filled and outlined rectangles therefore report different ShapeKinds.
class RectangleShape : public Shape {
public:
    explicit RectangleShape(bool filled) : filled(filled) {}
    ShapeKind Kind() const override {
        return filled ? ShapeKind::FilledRectangle : ShapeKind::Rectangle;
    }
    ShapePtr Clone() const override { return std::make_shared<RectangleShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
    bool HitTest(const wxPoint2DDouble& at, double slack) const override;
    wxRect Bounds() const override;

    // Clone copy-constructs, so a clone keeps the flag. Being const, the flag can never be
    // switched on an existing shape; a filled shape needs a new object.
    const bool filled;
};

// The ellipse is only ever outlined and keeps the base Shape's Bounds.
class EllipseShape : public Shape {
public:
    ShapeKind Kind() const override { return ShapeKind::Ellipse; }
    ShapePtr Clone() const override { return std::make_shared<EllipseShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
    bool HitTest(const wxPoint2DDouble& at, double slack) const override;
};
