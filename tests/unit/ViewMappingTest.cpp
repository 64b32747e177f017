// The editor view's mapping between pointer positions and picture pixels: exact at a
// doubled screen scale and any zoom, scrolling held to the picture, zoom at the pointer.
#include <gtest/gtest.h>

#include "editor/ViewMapping.h"

namespace {

struct MappingCase {
    const char* name;
    double scale;
    double zoom;
    wxSize picture;
    wxSize view;  // logical
    wxPoint scroll;
};

const MappingCase mappingCases[] = {
    {"OneToOne", 1, 1, {3840, 2160}, {1000, 700}, {500, 300}},
    {"DoubledScreen", 2, 1, {3840, 2160}, {1000, 700}, {500, 300}},
    {"DoubledScreenZoomedIn", 2, 4, {800, 600}, {640, 480}, {1000, 1000}},
    {"ZoomedOut", 1, 0.25, {1200, 40000}, {900, 800}, {0, 4000}},
    {"SmallerThanTheView", 2, 1, {300, 200}, {1000, 700}, {50, 50}},
};

class ViewMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ViewMappingTest, PointerAndPictureMapBothWaysExactly) {
    const MappingCase& c = GetParam();
    ViewMapping mapping;
    mapping.SetPicture(c.picture);
    mapping.SetView(c.view, c.scale);
    mapping.SetZoom(c.zoom, wxPoint());
    mapping.ScrollTo(c.scroll);
    const wxPoint origin = mapping.Origin();
    for (const wxPoint logical : {wxPoint(0, 0), wxPoint(17, 33), wxPoint(c.view.x - 1, 5)}) {
        const wxPoint2DDouble at = mapping.ToPicture(logical);
        // One logical unit is `scale` device pixels; one picture pixel is `zoom` of them.
        EXPECT_DOUBLE_EQ(at.m_x, (logical.x * c.scale - origin.x) / c.zoom);
        EXPECT_DOUBLE_EQ(at.m_y, (logical.y * c.scale - origin.y) / c.zoom);
        const wxPoint2DDouble back = mapping.ToLogical(at);
        EXPECT_NEAR(back.m_x, logical.x, 1e-9);
        EXPECT_NEAR(back.m_y, logical.y, 1e-9);
    }
    // The visible part is inside the picture and covers the view's corners.
    const wxRect visible = mapping.VisiblePicture();
    EXPECT_TRUE(wxRect(c.picture).Contains(visible));
    const wxPoint2DDouble corner = mapping.ToPicture(wxPoint(0, 0));
    if (corner.m_x >= 0 && corner.m_y >= 0) {
        EXPECT_TRUE(visible.Contains(int(corner.m_x), int(corner.m_y)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewMappingTest, ::testing::ValuesIn(mappingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewMappingTest, ScrollingStaysOnThePictureAndSmallPicturesAreCentred) {
    ViewMapping mapping;
    mapping.SetPicture(wxSize(1200, 40000));
    mapping.SetView(wxSize(1000, 800), 2);  // 2000 x 1600 device pixels
    mapping.SetZoom(1, wxPoint());
    mapping.ScrollTo(wxPoint(-50, 1 << 29));
    EXPECT_EQ(mapping.Scroll(), wxPoint(0, 40000 - 1600));
    EXPECT_EQ(mapping.VisiblePicture().GetBottom(), 39999);
    // Narrower than the view: centred across, scrolled down.
    EXPECT_EQ(mapping.Origin(), wxPoint(400, -(40000 - 1600)));
}

TEST(ViewMappingTest, ZoomKeepsThePointUnderThePointerAndStartsReadable) {
    ViewMapping mapping;
    mapping.SetPicture(wxSize(3840, 2160));
    mapping.SetView(wxSize(1200, 800), 1);
    mapping.SetZoom(1, wxPoint());
    mapping.ScrollTo(wxPoint(1000, 600));
    const wxPoint pointer(300, 200);
    const wxPoint2DDouble before = mapping.ToPicture(pointer);
    mapping.SetZoom(2.5, pointer);
    const wxPoint2DDouble after = mapping.ToPicture(pointer);
    EXPECT_NEAR(after.m_x, before.m_x, 1 / 2.5);
    EXPECT_NEAR(after.m_y, before.m_y, 1 / 2.5);

    EXPECT_DOUBLE_EQ(mapping.FitZoom(), 1200.0 / 3840);
    EXPECT_DOUBLE_EQ(mapping.StartZoom(), mapping.FitZoom());
    // A page 40 000 rows long would be a sliver at fit: it starts at its width.
    mapping.SetPicture(wxSize(1200, 40000));
    EXPECT_DOUBLE_EQ(mapping.StartZoom(), 1);
    mapping.SetView(wxSize(600, 800), 1);
    EXPECT_DOUBLE_EQ(mapping.StartZoom(), 0.5);
    // Never enlarged to fit.
    mapping.SetPicture(wxSize(100, 80));
    EXPECT_DOUBLE_EQ(mapping.FitZoom(), 1);
}

}  // namespace
