// Box-averaging (below 100%) and pixel-picking (from 100%) of the picture into the view.
#include "editor/ViewScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The picture pixels [first, last) that view pixel `k` (counted from the picture's
// edge) shows along an axis of `length` picture pixels.
void SpanOf(int k, double zoom, int length, int& first, int& last) {
    // Below 100%, view pixel k covers picture pixels from k/zoom up to (k+1)/zoom: at zoom 0.25,
    // k=3 gives 12..16. The clamps keep the span at least one pixel wide and inside the picture,
    // because Extent's rounding up can place the last view pixel past the picture's end.
    if (zoom < 1) {
        first = std::min(length - 1, static_cast<int>(std::floor(k / zoom)));
        last = std::clamp(static_cast<int>(std::floor((k + 1) / zoom)), first + 1, length);
    } else {
        // At zoom 2, k=3 has its centre at 3.5, which falls on picture pixel 1.
        first = std::min(length - 1, static_cast<int>(std::floor((k + 0.5) / zoom)));
        last = first + 1;
    }
}

}  // namespace

void ScalePictureToView(const wxImage& picture, double zoom, const wxPoint& origin,
                        const wxRect& area, std::uint32_t* target, int stride) {
    const int width = picture.GetWidth(), height = picture.GetHeight();
    const wxRect shown(origin, wxSize(static_cast<int>(std::ceil(width * zoom)),
                                      static_cast<int>(std::ceil(height * zoom))));
    const wxRect out = shown.Intersect(area);
    if (out.IsEmpty() || !picture.IsOk()) return;

    std::vector<int> firstX(out.width), lastX(out.width);
    int widest = 1;
    for (int i = 0; i < out.width; ++i) {
        // Column spans are worked out once and reused by every row. `widest` sizes the reciprocal
        // table.
        SpanOf(out.x + i - origin.x, zoom, width, firstX[i], lastX[i]);
        widest = std::max(widest, lastX[i] - firstX[i]);
    }
    // A box is at most ceil(1/zoom) rows tall: zoom 0.3 gives 4, and the +1 leaves a margin.
    const int tallest = zoom < 1 ? static_cast<int>(std::ceil(1 / zoom)) + 1 : 1;
    // Means by a multiply and a shift: one reciprocal for each pixel count a box can have.
    std::vector<std::uint64_t> reciprocal(static_cast<size_t>(widest) * tallest + 1);
    // reciprocal[n] is 2^32/n rounded: n=3 gives 1431655765.
    for (size_t n = 1; n < reciprocal.size(); ++n) reciprocal[n] = ((1ull << 32) + n / 2) / n;

    const unsigned char* data = picture.GetData();
    const size_t rowBytes = 3ull * width;
    std::vector<std::uint32_t> sums(3ull * out.width);
    for (int j = 0; j < out.height; ++j) {
        int firstY = 0, lastY = 0;
        SpanOf(out.y + j - origin.y, zoom, height, firstY, lastY);
        // `stride` counts bytes, so the row is found by its byte offset and then moved out.x
        // pixels along.
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(target) +
                                                     static_cast<size_t>(out.y + j) * stride) +
                    out.x;
        // The single-pixel path needs each column's span to be one pixel wide as well; `widest`
        // tells that for the whole row at once.
        if (lastY - firstY == 1 && widest == 1) {
            // One picture pixel per view pixel: picked, not averaged.
            const unsigned char* source = data + firstY * rowBytes;
            for (int i = 0; i < out.width; ++i) {
                const unsigned char* p = source + 3 * firstX[i];
                row[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            }
            continue;
        }
        // The sums are per view column and hold one box's rows, so they restart on each view row.
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = firstY; y < lastY; ++y) {
            const unsigned char* source = data + y * rowBytes;
            std::uint32_t* sum = sums.data();
            for (int i = 0; i < out.width; ++i, sum += 3) {
                std::uint32_t r = 0, g = 0, b = 0;
                const unsigned char* end = source + 3 * lastX[i];
                for (const unsigned char* p = source + 3 * firstX[i]; p < end; p += 3) {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
                sum[0] += r;
                sum[1] += g;
                sum[2] += b;
            }
        }
        const std::uint32_t* sum = sums.data();
        for (int i = 0; i < out.width; ++i, sum += 3) {
            const std::uint64_t scale =
                reciprocal[static_cast<size_t>(lastX[i] - firstX[i]) * (lastY - firstY)];
            const auto mean = [scale](std::uint32_t total) {
                // Adding 2^31 before the shift rounds to the nearest: 10 over 4 pixels is 2.5,
                // which gives 3.
                return static_cast<std::uint32_t>((total * scale + (1ull << 31)) >> 32);
            };
            row[i] = (mean(sum[0]) << 16) | (mean(sum[1]) << 8) | mean(sum[2]);
        }
    }
}
