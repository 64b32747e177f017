// Shapes that carry words or numbers: text and numbered step markers.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include "editor/Shape.h"

// Lines of text whose top left corner is points[0]; `size` is the font's size in points
// at the picture's own scale.
class TextShape : public Shape {
public:
    ShapeKind Kind() const override { return ShapeKind::Text; }
    ShapePtr Clone() const override { return std::make_shared<TextShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
    bool HitTest(const wxPoint2DDouble& at, double slack) const override;
    wxRect2DDouble Frame() const override;
    wxRect Bounds() const override;
    // Resizing scales the font.
    void Reframe(const wxRect2DDouble& frame) override;
    void DragTo(const wxPoint2DDouble& at) override {}
    bool IsEmpty() const override { return text.empty(); }

    wxFont Font() const;
    // The caret's place after the last character, for editing in place.
    wxRect2DDouble CaretBox() const;

    wxString text;
    double size = 20;
};

// A filled disc centred on points[0] with its number in it.
class StepMarkerShape : public Shape {
public:
    ShapeKind Kind() const override { return ShapeKind::StepMarker; }
    ShapePtr Clone() const override { return std::make_shared<StepMarkerShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
    bool HitTest(const wxPoint2DDouble& at, double slack) const override;
    wxRect2DDouble Frame() const override;
    wxRect Bounds() const override;
    void Reframe(const wxRect2DDouble& frame) override;
    void DragTo(const wxPoint2DDouble& at) override {}
    bool IsEmpty() const override { return points.empty(); }

    int number = 1;
    double radius = 16;
};
