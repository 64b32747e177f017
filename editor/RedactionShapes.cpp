// Pixelate and black redaction: the area, the block means from the original, drawing.
#include "editor/RedactionShapes.h"

#include <algorithm>

wxRect2DDouble AreaShape::Frame() const {
    const wxRect area = Area();
    return wxRect2DDouble(area.x, area.y, area.width, area.height);
}

wxRect AreaShape::Area() const {
    if (points.size() < 2) return wxRect();
    wxRect area = PixelsCovering(PointBox());
    // A sliver would show its neighbours' edges through; grow it around its centre.
    const int least = PixelateShape::MinBlock;
    if (area.width < least) area.x -= (least - area.width) / 2, area.width = least;
    if (area.height < least) area.y -= (least - area.height) / 2, area.height = least;
    if (within.x <= 0 || within.y <= 0) return area;
    // Cut by the picture's edge, it grows back inwards to a whole block.
    area.Intersect(wxRect(within));
    const auto whole = [least](int& start, int& length, int limit) {
        if (length >= least) return;
        length = std::min(least, limit);
        start = std::max(0, std::min(start, limit - length));
    };
    whole(area.x, area.width, within.x);
    whole(area.y, area.height, within.y);
    return area;
}

bool AreaShape::HitTest(const wxPoint2DDouble& at, double slack) const {
    wxRect2DDouble box = Frame();
    box.Inset(-slack, -slack);
    return box.Contains(at);
}

std::vector<int> PixelateShape::BlockEdges(int start, int length, int block) {
    std::vector<int> edges;
    const int count = std::max(1, length / std::max(block, 1));
    for (int i = 0; i <= count; ++i)
        edges.push_back(start + static_cast<int>(static_cast<long long>(length) * i / count));
    return edges;
}

void PixelateShape::Draw(wxGraphicsContext& gc, const ShapeCanvas& canvas) const {
    const wxImage& original = canvas.original;
    // Blocks are laid over the part of the area inside the picture, so none is cut
    // to a sliver by the picture's edge.
    const wxRect area = Area().Intersect(wxRect(original.GetSize()));
    if (area.IsEmpty()) return;
    const std::vector<int> xs = BlockEdges(area.x, area.width, std::max(block, MinBlock));
    const std::vector<int> ys = BlockEdges(area.y, area.height, std::max(block, MinBlock));
    const unsigned char* data = original.GetData();
    const long stride = 3L * original.GetWidth();

    // Exact pixel edges: an antialiased edge would blend in a neighbour's colour.
    const wxAntialiasMode before = gc.GetAntialiasMode();
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    gc.SetPen(wxNullGraphicsPen);
    for (size_t row = 0; row + 1 < ys.size(); ++row) {
        if (ys[row + 1] <= canvas.visible.GetTop() || ys[row] > canvas.visible.GetBottom())
            continue;
        for (size_t col = 0; col + 1 < xs.size(); ++col) {
            if (xs[col + 1] <= canvas.visible.GetLeft() || xs[col] > canvas.visible.GetRight())
                continue;
            unsigned long long sum[3] = {0, 0, 0};
            for (int y = ys[row]; y < ys[row + 1]; ++y) {
                const unsigned char* p = data + y * stride + 3L * xs[col];
                for (int x = xs[col]; x < xs[col + 1]; ++x, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const unsigned long long count =
                static_cast<unsigned long long>(xs[col + 1] - xs[col]) * (ys[row + 1] - ys[row]);
            const auto mean = [&](int c) {
                return static_cast<unsigned char>((sum[c] + count / 2) / count);
            };
            gc.SetBrush(gc.CreateBrush(wxBrush(wxColour(mean(0), mean(1), mean(2)))));
            gc.DrawRectangle(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
        }
    }
    gc.SetAntialiasMode(before);
}

void BlackoutShape::Draw(wxGraphicsContext& gc, const ShapeCanvas&) const {
    const wxRect area = Area();
    const wxAntialiasMode before = gc.GetAntialiasMode();
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    gc.SetPen(wxNullGraphicsPen);
    gc.SetBrush(gc.CreateBrush(wxBrush(*wxBLACK)));
    gc.DrawRectangle(area.x, area.y, area.width, area.height);
    gc.SetAntialiasMode(before);
}
