// Corner magnifier geometry and rendering into image memory.
#include "overlay/MagnifierGeometry.h"

#include <algorithm>
#include <cstring>

#include "settings/CaptureSettings.h"

MagnifierSizes MagnifierSizes::From(int sampleWindowSize, int sampleScaleSize) {
    MagnifierSizes s;
    // Held to the settings' ranges here too, so the box's size cannot overflow.
    s.S = std::clamp(sampleWindowSize, 1, SettingLimits::MaxSampleWindowSize);
    s.Z = std::clamp(sampleScaleSize, 1, SettingLimits::MaxSampleScaleSize);
    s.M = s.S * s.Z;
    s.B = s.M + 4;
    s.F = s.B / 2;
    s.h = s.F + 1;
    s.o = s.Z / 2 + 1;
    s.D = s.B + 4;
    return s;
}

wxPoint MagnifierCentre(const std::vector<wxPoint>& corners, const MagnifierSizes& sizes) {
    if (corners.empty()) return wxPoint();
    if (corners.size() == 1) return wxPoint(corners[0].x - sizes.F, corners[0].y - sizes.F);
    long long sx = 0, sy = 0;
    for (const wxPoint& p : corners) {
        sx += p.x;
        sy += p.y;
    }
    const long long n = static_cast<long long>(corners.size());
    return wxPoint(static_cast<int>(sx / n), static_cast<int>(sy / n));
}

std::vector<wxRect> PlaceMagnifiers(const std::vector<wxPoint>& corners,
                                    const MagnifierSizes& sizes, int screenWidth,
                                    int screenHeight) {
    const wxPoint ctr = MagnifierCentre(corners, sizes);
    const int B = sizes.B, F = sizes.F, D = sizes.D;
    auto sign = [](int a, int b) { return a == b ? 0 : (a < b ? -1 : 1); };
    std::vector<wxRect> boxes;
    boxes.reserve(corners.size());
    for (const wxPoint& p : corners)
        boxes.emplace_back(p.x + sign(p.x, ctr.x) * (F + 2) - F,
                           p.y + sign(p.y, ctr.y) * (F + 2) - F, B, B);
    // Four passes, each over every box; the comparisons are against the width and height
    // themselves, so a box whose last pixel is the screen's last pixel stays.
    for (wxRect& r : boxes)
        if (r.x < 0) r.x += D;
    for (wxRect& r : boxes)
        if (r.x + B - 1 > screenWidth) r.x -= D;
    for (wxRect& r : boxes)
        if (r.y < 0) r.y += D;
    for (wxRect& r : boxes)
        if (r.y + B - 1 > screenHeight) r.y -= D;
    return boxes;
}

namespace {
void SetPixel(wxImage& image, int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    unsigned char* p = image.GetData() + 3 * (static_cast<size_t>(y) * image.GetWidth() + x);
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

// Tiny zoom settings can put the centre square over the frames or past the box's edge.
void InvertPixel(wxImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return;
    unsigned char* p = image.GetData() + 3 * (static_cast<size_t>(y) * image.GetWidth() + x);
    p[0] = 255 - p[0];
    p[1] = 255 - p[1];
    p[2] = 255 - p[2];
}
}  // namespace

namespace {
void DrawFrames(wxImage& box, int B) {
    for (int i = 0; i < B; ++i) {
        SetPixel(box, i, 0, 255, 255, 255);
        SetPixel(box, i, B - 1, 255, 255, 255);
        SetPixel(box, 0, i, 255, 255, 255);
        SetPixel(box, B - 1, i, 255, 255, 255);
    }
    for (int i = 1; i < B - 1; ++i) {
        SetPixel(box, i, 1, 0, 0, 0);
        SetPixel(box, i, B - 2, 0, 0, 0);
        SetPixel(box, 1, i, 0, 0, 0);
        SetPixel(box, B - 2, i, 0, 0, 0);
    }
}
}  // namespace

wxImage NewMagnifierImage(const MagnifierSizes& sizes) {
    wxImage box(sizes.B, sizes.B, true);  // black
    DrawFrames(box, sizes.B);
    return box;
}

void RenderMagnifier(wxImage& box, const wxImage& screen, const wxPoint& corner,
                     const MagnifierSizes& sizes) {
    const int S = sizes.S, Z = sizes.Z, B = sizes.B, h = sizes.h;
    const int left = corner.x - S / 2, top = corner.y - S / 2;
    const int sw = screen.IsOk() ? screen.GetWidth() : 0;
    const int sh = screen.IsOk() ? screen.GetHeight() : 0;
    const unsigned char* src = sw > 0 ? screen.GetData() : nullptr;
    unsigned char* dst = box.GetData();
    // The frames again: a tiny zoom lets the cross-hair reach them.
    DrawFrames(box, B);

    // Nearest-neighbour enlargement: every sampled pixel becomes a Z x Z block at (2, 2).
    for (int sy = 0; sy < S; ++sy) {
        const int y = top + sy;
        for (int sx = 0; sx < S; ++sx) {
            const int x = left + sx;
            unsigned char rgb[3] = {0, 0, 0};
            if (src && x >= 0 && y >= 0 && x < sw && y < sh)
                std::memcpy(rgb, src + 3 * (static_cast<size_t>(y) * sw + x), 3);
            for (int by = 0; by < Z; ++by) {
                unsigned char* row =
                    dst + 3 * (static_cast<size_t>(2 + sy * Z + by) * B + 2 + sx * Z);
                for (int bx = 0; bx < Z; ++bx) std::memcpy(row + 3 * bx, rgb, 3);
            }
        }
    }

    // The cross-hair: the outline of the centre square q and four arms from the inner frame
    // to q, inverted; each pixel is inverted once.
    const wxRect q = sizes.CentreSquare();
    const int qr = q.x + q.width - 1, qb = q.y + q.height - 1;
    for (int x = q.x; x <= qr; ++x) {
        InvertPixel(box, x, q.y);
        if (qb != q.y) InvertPixel(box, x, qb);
    }
    for (int y = q.y + 1; y < qb; ++y) {
        InvertPixel(box, q.x, y);
        if (qr != q.x) InvertPixel(box, qr, y);
    }
    for (int y = 2; y < q.y; ++y) InvertPixel(box, h, y);
    for (int y = q.y + q.height; y < B - 2; ++y) InvertPixel(box, h, y);
    for (int x = 2; x < q.x; ++x) InvertPixel(box, x, h);
    for (int x = q.x + q.width; x < B - 2; ++x) InvertPixel(box, x, h);
}
