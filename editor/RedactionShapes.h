// Redaction that leaves nothing to recover: pixelated blocks and opaque black boxes.
#pragma once

#include <vector>

#include "editor/Shape.h"

// An area in whole picture pixels between points[0] and points[1].
class AreaShape : public Shape {
public:
    wxRect2DDouble Frame() const override;
    wxRect Bounds() const override { return Area(); }
    bool HitTest(const wxPoint2DDouble& at, double slack) const override;
    // The covered pixels: never under the smallest block on a side, and inside the
    // picture once the document has set `within`.
    wxRect Area() const;

    wxSize within;
};

// Blocks of at least MinBlock pixels, each filled with the mean of the whole block
// in the original picture: nothing finer than a block survives, whatever lies on top.
class PixelateShape : public AreaShape {
public:
    static constexpr int MinBlock = 10;
    ShapeKind Kind() const override { return ShapeKind::Pixelate; }
    ShapePtr Clone() const override { return std::make_shared<PixelateShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;

    int block = 12;

    // Where the blocks of `area` start along one side of `length` pixels: every block is
    // `block` pixels or more, the last one takes what remains.
    static std::vector<int> BlockEdges(int start, int length, int block);
};

class BlackoutShape : public AreaShape {
public:
    ShapeKind Kind() const override { return ShapeKind::Blackout; }
    ShapePtr Clone() const override { return std::make_shared<BlackoutShape>(*this); }
    void Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const override;
};
