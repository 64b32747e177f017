// The picture's pixels in the editor's view: picked one to one at 100%, repeated when
// enlarged, block means when reduced, and a part redrawn alone equal to the whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor/ViewScaler.h"

namespace {

const std::uint32_t Untouched = 0xdeadbe;

wxImage Pattern(int width, int height) {
    wxImage picture(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetRGB(x, y, (x * 7 + y * 3) % 256, (x * 13) % 256, (y * 11) % 256);
    return picture;
}

std::uint32_t Rgb(const wxImage& picture, int x, int y) {
    return (std::uint32_t{picture.GetRed(x, y)} << 16) | (picture.GetGreen(x, y) << 8) |
           picture.GetBlue(x, y);
}

struct View {
    View(int width, int height) : width(width), pixels(size_t(width) * height, Untouched) {}
    void Draw(const wxImage& picture, double zoom, wxPoint origin, wxRect area) {
        ScalePictureToView(picture, zoom, origin, area, pixels.data(), width * 4);
    }
    std::uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    int width;
    std::vector<std::uint32_t> pixels;
};

TEST(ViewScalerTest, PicksRepeatsOrAveragesThePictureAndLeavesTheRestAlone) {
    const wxImage picture = Pattern(40, 30);
    // 100%, placed with a margin: each view pixel is the picture's, the margin untouched.
    View actual(50, 40);
    actual.Draw(picture, 1, wxPoint(3, 2), wxRect(0, 0, 50, 40));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(actual.At(x + 3, y + 2), Rgb(picture, x, y));
    EXPECT_EQ(actual.At(2, 10), Untouched);
    EXPECT_EQ(actual.At(43, 10), Untouched);
    EXPECT_EQ(actual.At(10, 32), Untouched);

    // 200%, scrolled by one view pixel: each picture pixel covers two by two.
    View doubled(80, 60);
    doubled.Draw(picture, 2, wxPoint(-1, 0), wxRect(0, 0, 80, 60));
    EXPECT_EQ(doubled.At(0, 0), Rgb(picture, 0, 0));
    EXPECT_EQ(doubled.At(1, 1), Rgb(picture, 1, 0));
    EXPECT_EQ(doubled.At(2, 1), Rgb(picture, 1, 0));
    EXPECT_EQ(doubled.At(9, 7), Rgb(picture, 5, 3));

    // 50%: each view pixel is the rounded mean of its two by two picture pixels.
    View half(20, 15);
    half.Draw(picture, 0.5, wxPoint(0, 0), wxRect(0, 0, 20, 15));
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) {
            std::uint32_t want = 0;
            for (int shift : {16, 8, 0}) {
                unsigned sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += (Rgb(picture, 2 * x + dx, 2 * y + dy) >> shift) & 0xff;
                want |= ((sum + 2) / 4) << shift;
            }
            ASSERT_EQ(half.At(x, y), want) << x << "," << y;
        }
}

TEST(ViewScalerTest, APartDrawnAloneMatchesTheSameViewDrawnWhole) {
    const wxImage picture = Pattern(97, 61);
    for (double zoom : {0.13, 0.5, 0.86, 1.0, 1.7, 3.0}) {
        const wxPoint origin(-5, 4);
        View whole(120, 90), parts(120, 90);
        whole.Draw(picture, zoom, origin, wxRect(0, 0, 120, 90));
        for (const wxRect& part :
             {wxRect(0, 0, 120, 31), wxRect(0, 31, 57, 59), wxRect(57, 31, 63, 59)})
            parts.Draw(picture, zoom, origin, part);
        EXPECT_EQ(whole.pixels, parts.pixels) << "zoom " << zoom;
    }
}

}  // namespace
