// Shapes drawn along the pointer: line, arrow, freehand pen and highlighter.
#pragma once

#include "editor/Shape.h"

class LineShape : public Shape {
public:
    ShapeKind Kind() const override { return ShapeKind::Line; }
    ShapePtr Clone() const override { return std::make_shared<LineShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
};

// A line with a filled head at its second point.
class ArrowShape : public Shape {
public:
    ShapeKind Kind() const override { return ShapeKind::Arrow; }
    ShapePtr Clone() const override { return std::make_shared<ArrowShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
    wxRect Bounds() const override;
    double HeadLength() const;
};

// A freehand stroke through every pointer position.
class PenShape : public Shape {
public:
    ShapeKind Kind() const override { return ShapeKind::Pen; }
    ShapePtr Clone() const override { return std::make_shared<PenShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
    void DragTo(const wxPoint2DDouble& at) override;
    wxRect DraggedArea(const wxRect& before) const override;
    bool IsEmpty() const override { return points.empty(); }
};

// A wide translucent stroke: what lies under it stays readable.
class HighlighterShape : public PenShape {
public:
    static constexpr unsigned char Opacity = 96;
    ShapeKind Kind() const override { return ShapeKind::Highlighter; }
    ShapePtr Clone() const override { return std::make_shared<HighlighterShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
};
